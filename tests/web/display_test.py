"""The page as screen readers and other screens meet it (KRUHY_BROWSER: chromium, firefox or webkit): what the
accessibility tree says, a device pixel ratio of 2 and fractional ones, zoom and a large default font,
the dark scheme, and a start without the network after the first load."""

import re
import unittest

import browser
from page import (CANVAS, DIALOG, ENTRY_NAME, REPORT_TAIL, RUNNING, WHITE, PageTest, desktop_picture)

CAPTIONS = {"Button1": "Zmaž", "Button2": "Základný obrázok", "Button3": "Snake", "Button4": "Veľkosť"}


def flat(text):
    return re.sub(r"\s+", " ", text).strip()


class AccessibilityTest(PageTest):
    def tree(self):
        """The accessibility tree's nodes that are not ignored, as (role, name, description, node)."""
        nodes = []
        for node in self.page.accessibility_tree():
            if node.get("ignored"):
                continue
            nodes.append((node.get("role", {}).get("value"), node.get("name", {}).get("value"),
                          node.get("description", {}).get("value"), node))
        return nodes

    def named(self, role):
        return {name: description for kind, name, description, _ in self.tree() if kind == role}

    def live_text(self):
        """The text of the polite live region, as the accessibility tree holds it."""
        nodes = {node["nodeId"]: node for node in self.page.accessibility_tree()}

        def polite(node):
            return any(p["name"] == "live" and p["value"].get("value") == "polite" for p in node.get("properties", []))

        def texts(node):
            if node.get("role", {}).get("value") == "StaticText":
                return [node.get("name", {}).get("value", "")]
            return [text for child in node.get("childIds", []) if child in nodes for text in texts(nodes[child])]
        regions = [node for node in nodes.values() if polite(node) and not polite(nodes.get(node.get("parentId"), {}))]
        return [flat("".join(texts(region))) for region in regions]

    @unittest.skipUnless(browser.browser_class() is browser.Chromium,
                         "only Chromium's DevTools protocol gives the accessibility tree (neither WebDriver BiDi nor "
                         "WebKit's WebDriver does); the other engines are checked through the page's markup")
    def test_the_accessibility_tree(self):
        page = self.open(fake_clock=True)
        buttons = self.named("button")
        for caption in CAPTIONS.values():
            self.assertIn(caption, buttons)
        entries = self.named("textbox")
        self.assertEqual(set(entries), {ENTRY_NAME.format("Snake"), ENTRY_NAME.format("Veľkosť")})
        self.assertEqual(self.named("image"), {"Kresliaca plocha": "Nič sa nekreslí."})
        # After a command that ran to its end, the live region says what is drawn, and so does the image.
        page.click_on("#Button3")
        self.assertEqual(self.live_text(), ["Kreslí sa lopta, ktorá sa odráža od okrajov."])
        self.assertEqual(self.named("image"), {"Kresliaca plocha": "Kreslí sa lopta, ktorá sa odráža od okrajov."})
        # The dialog is an alert dialog named by its title and described by its whole message.
        self.enter("Edit1", "abc")
        page.click_on("#Button3")
        page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
        dialogs = self.named("alertdialog")
        self.assertEqual(list(dialogs), ["kruhy"])
        self.assertEqual(dialogs["kruhy"], flat('"abc" is an invalid integer.' + REPORT_TAIL))
        # The window behind the dialog is disabled, as on the desktops, and stays in the tree, so that a
        # screen reader keeps its place: only the dialog's buttons take input.
        buttons = {node.get("name", {}).get("value"): any(p["name"] == "disabled" and p["value"]["value"]
                                                         for p in node.get("properties", []))
                   for kind, _, _, node in self.tree() if kind == "button"}
        self.assertEqual({name for name, disabled in buttons.items() if not disabled} - {"Zavrieť"}, {"OK", "Cancel"})
        self.assertTrue(all(buttons[caption] for caption in CAPTIONS.values()), buttons)

    def test_the_markup_that_screen_readers_read(self):
        page = self.open()
        attribute = "(s, a) => document.querySelector(s).getAttribute(a)"
        for name, caption in CAPTIONS.items():
            self.assertEqual(page.evaluate(f"document.querySelector('#{name}').textContent"), caption)
        for entry, button in (("Edit1", "Snake"), ("Edit2", "Veľkosť")):
            self.assertEqual(page.evaluate(f"({attribute})('#{entry}', 'aria-label')"), ENTRY_NAME.format(button))
        self.assertEqual(page.evaluate(f"({attribute})('{CANVAS}', 'role')"), "img")
        self.assertEqual(page.evaluate(f"({attribute})('{CANVAS}', 'aria-label')"), "Kresliaca plocha")
        self.assertEqual(page.evaluate(f"({attribute})('{DIALOG}', 'role')"), "alertdialog")
        described = page.evaluate(f"({attribute})('{DIALOG}', 'aria-describedby')")
        self.assertEqual(page.evaluate(f"document.getElementById('{described}').className"), "report-text")
        self.assertEqual(page.evaluate("document.querySelectorAll('[aria-live=polite]').length"), 1)
        # The same command twice is announced twice: the region's text changes each time.
        page.click_on("#Button2")
        first = page.evaluate("document.querySelector('[aria-live=polite]').textContent")
        page.click_on("#Button2")
        second = page.evaluate("document.querySelector('[aria-live=polite]').textContent")
        self.assertNotEqual(first, second)
        self.assertEqual(flat(first), flat(second))
        self.assertEqual(flat(first), "Kreslí sa základný obrázok.")


class ScreenTest(PageTest):
    def test_a_device_pixel_ratio_of_2_shows_each_surface_pixel_as_a_2_by_2_block(self):
        self.open(fake_clock=True, ratio=2)
        self.assertEqual(self.page.rect(CANVAS), [26, 16, 670, 632])
        self.page.click_on("#Button2")
        self.advance(1000)
        picture = self.surface()
        self.assertEqual((picture.width, picture.height), (1340, 1264))
        blocks = picture.scaled_down(2)
        self.assertIsNotNone(blocks, "a surface pixel is not one 2 × 2 block of one colour")
        self.assert_pictures_equal(blocks, desktop_picture("basic.png"), "the first basic picture at ratio 2")

    def test_fractional_ratios_take_the_whole_factor_that_fits(self):
        for ratio, factor in ((1.25, 1), (1.5, 1), (2.5, 2)):
            with self.subTest(ratio=ratio):
                page = self.open(ratio=ratio)
                width, height = page.evaluate(f"(c => [c.getBoundingClientRect().width, "
                                              f"c.getBoundingClientRect().height])(document.querySelector('{CANVAS}'))")
                # Layout rounds to a 64th of a CSS pixel, well within a device pixel.
                self.assertAlmostEqual(width * ratio, 670 * factor, delta=0.1)
                self.assertAlmostEqual(height * ratio, 632 * factor, delta=0.1)

    def test_no_caption_is_cut_when_zoomed(self):
        # Zoom enlarges the CSS pixel: at 125 % and 150 % the page has that many device pixels per CSS
        # pixel and a viewport smaller by as much.
        for ratio in (1.25, 1.5):
            with self.subTest(zoom=ratio):
                page = self.open(ratio=ratio)
                for name in CAPTIONS:
                    fits = page.evaluate(f"(b => b.scrollWidth <= b.clientWidth && b.scrollHeight <= b.clientHeight)"
                                         f"(document.querySelector('#{name}'))")
                    self.assertTrue(fits, f"{name}'s caption is cut at {ratio}")

    @unittest.skipUnless(browser.browser_class() is browser.Chromium,
                         "only Chromium's DevTools protocol sets a default font size (neither WebDriver BiDi nor "
                         "WebKit's WebDriver can)")
    def test_no_caption_is_cut_at_a_large_default_font_size(self):
        page = self.browser.new_page()
        self.addCleanup(page.close)
        page.call("Page.setFontSizes", fontSizes={"standard": 24, "fixed": 20})
        page.goto(self.server.url)
        page.wait(RUNNING)
        for name in CAPTIONS:
            fits = page.evaluate(f"(b => b.scrollWidth <= b.clientWidth)(document.querySelector('#{name}'))")
            self.assertTrue(fits, f"{name}'s caption is cut")


class DarkSchemeTest(PageTest):
    dark = True

    def luminance(self, selector, property):
        rgb = self.page.evaluate(f"getComputedStyle(document.querySelector('{selector}'))['{property}']")
        red, green, blue = (int(v) for v in re.findall(r"\d+", rgb)[:3])
        return (0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255

    def test_the_page_follows_the_dark_scheme_and_the_drawing_keeps_its_colours(self):
        page = self.open(fake_clock=True)
        self.assertTrue(page.evaluate("matchMedia('(prefers-color-scheme: dark)').matches"))
        self.assertLess(self.luminance("body", "backgroundColor"), 0.3)
        self.assertGreater(self.luminance("body", "color"), 0.7)
        self.assertGreater(self.luminance("#Button1", "color"), 0.7)
        self.assertEqual(self.surface().colours(), {WHITE})
        page.click_on("#Button2")
        self.advance(1000)
        self.assert_pictures_equal(self.surface(), desktop_picture("basic.png"), "the first basic picture, dark")


class InstallTest(PageTest):
    def test_the_manifest_and_the_page_icon_carry_the_rendered_icons(self):
        page = self.open()
        manifest = page.evaluate("fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json())")
        self.assertEqual((manifest["name"], manifest["lang"], manifest["start_url"]), ("kruhy", "sk", "./"))
        icons = manifest["icons"] + [{"src": href, "sizes": sizes} for href, sizes in page.evaluate(
            "Array.from(document.querySelectorAll('link[rel=icon]'), l => [l.getAttribute('href'), l.sizes.value])")]
        # The program's icon is rendered at six sizes, and the page offers each of them.
        self.assertEqual({icon["sizes"] for icon in icons}, {f"{size}x{size}" for size in (16, 32, 48, 64, 128, 256)})
        for icon in icons:
            with self.subTest(icon["src"]):
                width, height = (int(v) for v in icon["sizes"].split("x"))
                loaded = page.evaluate(f"""new Promise(done => {{ const image = new Image();
                    image.onload = () => done([image.naturalWidth, image.naturalHeight]);
                    image.onerror = () => done(null); image.src = {icon['src']!r}; }})""")
                self.assertEqual(loaded, [width, height])


class OfflineTest(PageTest):
    def test_the_page_starts_without_the_network_after_the_first_load(self):
        server = browser.StaticServer(self.site)
        stopped = False
        try:
            page = self.open(url=server.url)
            page.wait("!!navigator.serviceWorker.controller", timeout=15, what="the service worker in control")
            server.stop()
            stopped = True
            page.reload()
            page.wait(RUNNING, what="the page started offline")
            self.assertEqual(page.evaluate("document.title"), "Form1")
            page.click_on("#Button2")
            browser.wait_for(lambda: self.surface().rgb(450, 150) == 0xB7978C, timeout=10,
                             what="the first basic picture offline")
        finally:
            if not stopped:
                server.stop()


if __name__ == "__main__":
    unittest.main()
