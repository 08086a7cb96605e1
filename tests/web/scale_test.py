"""The page on screens of every size and ratio (KRUHY_BROWSER: chromium, firefox or webkit): the whole factor at
which it shows the form, each surface pixel a block of that many device pixels each way, checked on
real screenshots; the scroll bars; the dialog within the viewport; phones and tablets driven by touch
alone; the window's face around the drawing area; and what a browser that cannot run the program
shows. A zoom of the page is emulated by the device pixel ratio it gives: at 150 % in a window of
1024 × 768 device pixels, a viewport of 683 × 512 CSS pixels at a ratio of 1.5."""

import glob
import os
import unittest

import browser
from page import CANVAS, DIALOG, REPORT_TAIL, RUNNING, WHITE, PageTest, desktop_picture

FORM = (922, 695)
IMAGE_PLACE = (26, 16)
SURFACE = (670, 632)

# Viewports in CSS pixels, their device pixel ratio and the factor that the desktops' rule gives for
# them, worked out by hand: the ratio rounded half up, then down to the first factor at which
# 922k × 695k device pixels fit; 1 when none does.
FACTORS = [
    ((1024, 768), 1, 1),
    ((1024, 768), 1.25, 1),
    ((1024, 768), 1.5, 1),      # 2 would need 1844 × 1390 of 1536 × 1152
    ((1024, 768), 1.75, 1),
    ((1024, 768), 2, 2),
    ((1024, 768), 2.5, 2),      # 3 would need 2766 of 2560
    ((1024, 768), 3, 3),
    ((1920, 1080), 1.5, 2),     # 2880 × 1620: 2 fits
    ((1280, 800), 2.25, 2),
    ((600, 400), 1, 1),         # not even 1 fits: the page scrolls
    # A window of 1024 × 768 device pixels zoomed to 50 %, 67 %, 90 %, 110 %, 125 %, 200 % and 300 %.
    ((2048, 1536), 0.5, 1),
    ((1528, 1146), 0.67, 1),
    ((1138, 853), 0.9, 1),
    ((931, 698), 1.1, 1),
    ((819, 614), 1.25, 1),
    ((512, 384), 2, 1),         # 2 would need 1844 of 1024
    ((341, 256), 3, 1),
]

# The phones' and tablets' screens: CSS size, ratio, factor.
SCREENS = [
    ("a phone", (390, 844), 3, 1),
    ("a portrait tablet", (768, 1024), 2, 1),
    ("a landscape tablet", (1024, 768), 2, 2),
    ("a large landscape tablet", (1180, 820), 2, 2),
]

# Which events reached the page, by kind and pointer type.
EVENT_LOG = """
    window.kruhyInput = [];
    for (const type of ["pointerdown", "mousedown", "touchstart"])
        window.addEventListener(type, event => kruhyInput.push(type + ":" + (event.pointerType || "")), true);
"""

# The page's own listeners for resize events are not added.
NO_RESIZE = """
    const listen = window.addEventListener;
    window.addEventListener = function (type, ...rest) {
        if (type !== "resize")
            return listen.call(this, type, ...rest);
    };
"""

# The system's colour of a window's face, or in the dark scheme of a window's background.
FACE = """(() => { const probe = document.createElement('div');
    probe.style.background = matchMedia('(prefers-color-scheme: dark)').matches ? 'Canvas' : 'ButtonFace';
    document.body.append(probe); const colour = getComputedStyle(probe).backgroundColor; probe.remove();
    return colour.match(/\\d+/g).slice(0, 3).map(Number); })()"""


# The CSS pixels at the viewport's right and bottom edges over which an overlay scroll bar is drawn for a
# while after a scroll (WebKitGTK's), where the page scrolls.
OVERLAY_SCROLL_BAR = 16


def drawing_area(page, viewport, factor, scrolls=False):
    """The part of the surface that the viewport shows from its top left corner, as its screenshot has
    it at the factor, less what a scroll bar may cover where the page `scrolls`: the blocks, or None where
    one is not of one colour; and the screenshot."""
    shot = page.screenshot(0, 0, *viewport)
    bar = round(OVERLAY_SCROLL_BAR * shot.width / viewport[0]) if scrolls else 0
    left, top = (place * factor for place in IMAGE_PLACE)
    width = min(SURFACE[0], (shot.width - bar - left) // factor)
    height = min(SURFACE[1], (shot.height - bar - top) // factor)
    area = browser.Picture(shot.image.crop((left, top, left + width * factor, top + height * factor)))
    return area.scaled_down(factor), shot


def section_ids(module):
    """The ids of a WebAssembly module's sections, read from its bytes."""
    ids, at = [], 8
    while at < len(module):
        ids.append(module[at])
        at += 1
        size = shift = 0
        while True:
            byte = module[at]
            at += 1
            size |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                break
        at += size
    return ids


def program_throws_in_webassembly(site):
    """Whether the site's program has a tag section (id 13): whether it needs WebAssembly's exceptions."""
    (module,) = glob.glob(os.path.join(site, "kruhy.*.wasm"))
    with open(module, "rb") as file:
        return 13 in section_ids(file.read())


def fits(viewport, ratio, factor):
    return all(int(side * ratio) >= needed * factor for side, needed in zip(viewport, FORM))


class ScaleTest(PageTest):
    def device_rect(self, selector, ratio):
        return [value * ratio for value in self.page.rect(selector)]

    def click_in_view(self, selector):
        """Scrolls the control into the viewport, as a person would where the form does not fit, and clicks it."""
        self.page.evaluate(f"document.querySelector('{selector}').scrollIntoView({{block: 'nearest', "
                           f"inline: 'nearest'}}) || true")
        self.page.click_on(selector)

    def assert_factor(self, viewport, ratio, factor):
        # The drawing area: 670k × 632k device pixels from (26k, 16k), its top left on a whole pixel.
        self.assertEqual([round(value, 1) for value in self.device_rect(CANVAS, ratio)],
                         [26.0 * factor, 16.0 * factor, 670.0 * factor, 632.0 * factor])
        # The rest of the form at the same scale: the form itself, a button and an entry.
        self.assertEqual([round(value, 1) for value in self.device_rect("main.form", ratio)],
                         [0, 0, 922.0 * factor, 695.0 * factor])
        for selector, box in (("#Button1", (720, 32, 135, 50)), ("#Edit1", (736, 336, 123, 28))):
            self.assertEqual([round(value, 1) for value in self.device_rect(selector, ratio)],
                             [float(side * factor) for side in box], selector)

    def test_the_factor_and_the_pixels_at_each_ratio_and_zoom(self):
        for viewport, ratio, factor in FACTORS:
            with self.subTest(viewport=viewport, ratio=ratio):
                page = self.open(fake_clock=True, viewport=viewport, ratio=ratio)
                self.assert_factor(viewport, ratio, factor)
                self.click_in_view("#Button2")
                self.advance(1000)
                page.evaluate("scrollTo(0, 0) || true")
                blocks, shot = drawing_area(page, viewport, factor, scrolls=not fits(viewport, ratio, factor))
                self.assertIsNotNone(blocks, f"a surface pixel is not one {factor} × {factor} block")
                expected = desktop_picture("basic.png")
                expected = browser.Picture(expected.image.crop((0, 0, blocks.width, blocks.height)))
                self.assert_pictures_equal(blocks, expected, "the first basic picture")
                # The red left column, drawn at (26k, 16k) on, is not blended with the face beside it.
                left, top = (place * factor for place in IMAGE_PLACE)
                self.assertEqual(shot.rgb(left - 1, top + 50 * factor), tuple_rgb(page.evaluate(FACE)))
                self.assertEqual(shot.rgb(left, top + 50 * factor), 0xFF0000)

    def test_scroll_bars_only_where_not_even_factor_1_fits(self):
        for viewport, ratio, factor in FACTORS:
            with self.subTest(viewport=viewport, ratio=ratio):
                page = self.open(viewport=viewport, ratio=ratio)
                scrolls = page.evaluate("[document.documentElement.scrollWidth > innerWidth, "
                                        "document.documentElement.scrollHeight > innerHeight, scrollX, scrollY]")
                if fits(viewport, ratio, factor):
                    self.assertEqual(scrolls, [False, False, 0, 0])
                else:
                    # The page opens at the form's top left corner, though the focus is on "Zmaž".
                    self.assertEqual(scrolls[2:], [0, 0])
                    self.assertTrue(scrolls[0] or scrolls[1])
                    self.assertEqual(page.focused(), ["button", "Zmaž"])

    def test_the_factor_follows_a_change_of_ratio_viewport_and_zoom(self):
        page = self.open()
        canvas_width = f"document.querySelector('{CANVAS}').getBoundingClientRect().width * devicePixelRatio"
        # Another ratio alone, as on a move to another screen; then a zoom to 200 %, which halves the
        # viewport too; then back.
        for viewport, ratio, factor in (((1024, 768), 2, 2), ((512, 384), 2, 1), ((1024, 768), 3, 3),
                                        ((1024, 768), 1, 1)):
            with self.subTest(viewport=viewport, ratio=ratio):
                page.set_viewport(*viewport, ratio)
                page.wait(f"Math.abs({canvas_width} - {670 * factor}) < 0.1",
                          what=f"the drawing area at factor {factor}")
                self.assert_factor(viewport, ratio, factor)

    @unittest.skipIf(browser.browser_class() is browser.Chromium,
                     "Chromium's emulated ratio changes what a resolution's media query matches but raises no "
                     "change event for it, as a real move to another screen does")
    def test_a_change_of_ratio_alone_is_seen_without_a_resize(self):
        # Moved to a screen of another ratio, a window keeps its size in CSS pixels, and browsers need
        # not raise a resize; the emulation here does, so the page is kept from hearing it.
        page = self.open(preload=NO_RESIZE)
        canvas_width = f"document.querySelector('{CANVAS}').getBoundingClientRect().width * devicePixelRatio"
        for ratio, factor in ((2, 2), (3, 3), (1.5, 1), (1, 1)):
            with self.subTest(ratio=ratio):
                page.set_viewport(1024, 768, ratio)
                page.wait(f"Math.abs({canvas_width} - {670 * factor}) < 0.1",
                          what=f"the drawing area at factor {factor}")
                self.assert_factor((1024, 768), ratio, factor)

    def test_the_dialog_lies_within_the_viewport_with_ok_and_cancel(self):
        long_text = "0123456789 abcdefghij " * 800
        for viewport, ratio, factor in (((1024, 768), 3, 3), ((1024, 768), 1.5, 1), ((600, 400), 1, 1),
                                        ((390, 844), 3, 1), ((341, 256), 3, 1), ((2048, 1536), 0.5, 1)):
            for text in ("abc", long_text):
                with self.subTest(viewport=viewport, ratio=ratio, length=len(text)):
                    page = self.open(fake_clock=True, viewport=viewport, ratio=ratio)
                    page.evaluate(f"(e => {{ e.value = {text!r}; return true; }})(document.querySelector('#Edit2'))")
                    self.click_in_view("#Button4")
                    page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
                    self.assertEqual(self.report_text(), f'"{text}" is an invalid integer.' + REPORT_TAIL)
                    width, height = page.evaluate("[innerWidth, innerHeight]")
                    for selector in (DIALOG, ".report-title", ".report-buttons button:first-child",
                                     ".report-buttons button:last-child"):
                        left, top, box_width, box_height = page.rect(selector)
                        self.assertTrue(0 <= left and 0 <= top and left + box_width <= width + 0.01
                                        and top + box_height <= height + 0.01,
                                        f"{selector} at {(left, top, box_width, box_height)} in {(width, height)}")
                    # The dialog is drawn at the factor too: OK is 75 layout pixels wide at least.
                    self.assertGreaterEqual(self.device_rect(".report-buttons button:first-child", ratio)[2],
                                            75 * factor - 0.1)
                    page.click_on(".report-buttons button:first-child")
                    page.wait(f"!document.querySelector('{DIALOG}').open", what="the report closed by OK")


def tuple_rgb(values):
    red, green, blue = values
    return red << 16 | green << 8 | blue


class TouchTest(PageTest):
    def test_phones_and_tablets_show_the_whole_form_and_work_by_touch(self):
        for name, viewport, ratio, factor in SCREENS:
            with self.subTest(name):
                page = self.open(fake_clock=True, viewport=viewport, ratio=ratio, mobile=True, preload=EVENT_LOG)
                width, height = page.evaluate("[innerWidth, innerHeight]")
                self.assertEqual((width, height), viewport)
                self.assertEqual(page.evaluate("[scrollX, scrollY, visualViewport.scale]"), [0, 0, 1])
                for control in ("main.form", CANVAS, "#Button1", "#Button2", "#Button3", "#Button4", "#Edit1",
                                "#Edit2", "#Label1", "#Label2"):
                    left, top, box_width, box_height = page.rect(control)
                    self.assertTrue(0 <= left and 0 <= top and left + box_width <= width
                                    and top + box_height <= height, f"{control} is cut")
                self.assertAlmostEqual(page.rect(CANVAS)[2] * ratio, 670 * factor, delta=0.1)
                # A tap on "Základný obrázok" draws the basic picture.
                page.tap_on("#Button2")
                self.assertEqual(self.announcement(), "Kreslí sa základný obrázok.")
                # A tap into an entry focuses it and zooms nothing; the on-screen keyboard types into it.
                page.tap_on("#Edit2")
                self.assertEqual(page.evaluate("document.activeElement.id"), "Edit2")
                self.assertEqual(page.evaluate("[scrollX, scrollY, visualViewport.scale]"), [0, 0, 1])
                page.evaluate("(e => { e.setSelectionRange(0, e.value.length); return true; })"
                              "(document.activeElement)")
                page.type("abc")
                self.assertEqual(page.evaluate("document.querySelector('#Edit2').value"), "abc")
                page.tap_on("#Button4")
                page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
                left, top, box_width, box_height = page.rect(".report-buttons button:first-child")
                self.assertTrue(left + box_width <= width and top + box_height <= height, "OK is off the screen")
                page.tap_on(".report-buttons button:first-child")
                page.wait(f"!document.querySelector('{DIALOG}').open", what="the report closed by a tap on OK")
                # 150 typed the same way: the sized picture, as the desktop program draws it.
                page.tap_on("#Edit2")
                page.evaluate("(e => { e.setSelectionRange(0, e.value.length); return true; })"
                              "(document.activeElement)")
                page.type("150")
                page.tap_on("#Button4")
                self.advance(1000)
                blocks, _ = drawing_area(page, viewport, factor)
                self.assertIsNotNone(blocks, f"a surface pixel is not one {factor} × {factor} block")
                self.assert_pictures_equal(blocks, desktop_picture("sized.png"), "the first sized picture")
                page.tap_on("#Button3")
                self.assertEqual(self.announcement(), "Kreslí sa lopta, ktorá sa odráža od okrajov.")
                page.tap_on("#Button1")
                self.assertEqual(self.announcement(), "Nič sa nekreslí.")
                self.assertEqual(drawing_area(page, viewport, factor)[0].colours(), {WHITE})
                # Every press came from a finger.
                kinds = set(page.evaluate("kruhyInput"))
                self.assertIn("pointerdown:touch", kinds)
                self.assertFalse({kind for kind in kinds if kind.startswith("pointerdown:")} - {"pointerdown:touch"})


class FaceTest(PageTest):
    def assert_face_around_the_drawing_area(self):
        page = self.open()
        face = tuple_rgb(page.evaluate(FACE))
        shot = page.screenshot(0, 0, *browser.VIEWPORT)
        for point in ((10, 10), (13, 300), (710, 20), (900, 680)):
            self.assertEqual(shot.rgb(*point), face, point)
        self.assertEqual(shot.rgb(26, 16), WHITE)
        # The white drawing area stands out: the face differs from white by more than a faint tint.
        red, green, blue = face >> 16, face >> 8 & 255, face & 255
        self.assertGreater(255 * 3 - (red + green + blue), 30)
        return face

    def test_the_form_shows_the_windows_face_around_the_white_drawing_area(self):
        self.assert_face_around_the_drawing_area()


class DarkFaceTest(FaceTest):
    dark = True


class UnsupportedTest(PageTest):
    # Models of browsers without a part of WebAssembly: one without it at all, one that rejects every
    # module with a tag (as an engine without exceptions does), one that rejects every module with the
    # vector instructions' prefix byte.
    CASES = [
        ("without WebAssembly", "delete window.WebAssembly;", "nepodporuje WebAssembly"),
        ("without its exceptions", """
            const validate = WebAssembly.validate;
            const tagged = bytes => { const b = new Uint8Array(bytes.buffer || bytes);
                for (let i = 8; i < b.length; ) { const id = b[i], size = b[i + 1]; if (id === 13) return true;
                    i += 2 + size; } return false; };
            WebAssembly.validate = bytes => !tagged(bytes) && validate(bytes);""", "nepodporuje výnimky WebAssembly"),
        ("without its vector instructions", """
            const validate = WebAssembly.validate;
            WebAssembly.validate = bytes => !new Uint8Array(bytes.buffer || bytes).includes(0xfd) && validate(bytes);""",
         "nepodporuje vektorové inštrukcie WebAssembly"),
    ]

    def notice(self):
        return self.page.evaluate("""(n => n && !n.hidden && n.getBoundingClientRect().height > 0
            ? n.textContent : null)(document.querySelector('#unsupported'))""")

    def test_a_browser_that_cannot_run_the_program_says_what_is_missing(self):
        throws = program_throws_in_webassembly(self.site)
        for name, preload, words in self.CASES:
            with self.subTest(name):
                if "výnimky" in words and not throws:
                    # A program built to throw through JavaScript runs without them: no notice.
                    self.open(preload=preload)
                    self.assertTrue(self.page.evaluate(RUNNING))
                    self.assertIsNone(self.notice())
                    continue
                self.open(preload=preload, started="document.readyState === 'complete'")
                text = self.page.wait("(n => !n.hidden && n.textContent)(document.querySelector('#unsupported'))",
                                      what="the notice")
                self.assertEqual(self.notice(), text)
                self.assertIn(words, text)
                self.assertTrue(text.startswith("Tento prehliadač nevie spustiť program kruhy"), text)

    def test_a_browser_that_runs_it_shows_no_notice(self):
        self.open()
        self.assertIsNone(self.notice())
        self.assertTrue(self.page.evaluate("document.querySelector('#unsupported').hidden"))


if __name__ == "__main__":
    unittest.main()
