"""The page in a real browser (KRUHY_BROWSER: chromium, firefox or webkit): the window at start, the
pictures and the ball exactly as the desktop program draws them, the entries, the error dialog, the end
of the program, the start without a layout, the form before the program runs and what is done on it
then, and the keyboard."""

import unittest

import browser
from page import (BLUE, CANVAS, DIALOG, ENTRY_NAME, FAKE_CLOCK, REPORT_TAIL, RUNNING, STARTED, CIRCLES, WHITE,
                  YELLOW, PageTest, ball_path, desktop_picture, disc_interior, near, picture_colours)

BUTTONS = ("Button1", "Button2", "Button3", "Button4")


def centre_of(box):
    x1, y1, x2, y2 = box
    return (x1 + x2 - 1) // 2, (y1 + y2 - 1) // 2


class WindowTest(PageTest):
    def test_the_page_at_start(self):
        page = self.open()
        self.assertEqual(page.evaluate("document.title"), "Form1")
        self.assertEqual(page.evaluate("document.documentElement.lang"), "sk")
        # What search engines and link previews show: what the program is, in Slovak.
        description = page.evaluate("document.querySelector('meta[name=description]').content")
        self.assertTrue(description.startswith("kruhy: malý kresliaci program."), description)
        self.assert_form_as_stored()
        # The drawing area: white, 670 × 632 surface pixels shown as as many CSS pixels, covered by nothing.
        self.assertEqual(page.evaluate(f"[document.querySelector('{CANVAS}').width, "
                                       f"document.querySelector('{CANVAS}').height]"), [670, 632])
        self.assertEqual(self.surface().colours(), {WHITE})
        self.assertEqual(page.evaluate("document.elementFromPoint(361, 332).id"), "Image1")
        # The whole form in a 1024 × 768 window without scrolling.
        self.assertTrue(page.evaluate("document.documentElement.scrollWidth <= innerWidth && "
                                      "document.documentElement.scrollHeight <= innerHeight"))
        # Each caption on one line within its button, each label on its two lines.
        for name in BUTTONS:
            fits = page.evaluate(f"(b => b.scrollWidth <= b.clientWidth && b.scrollHeight <= b.clientHeight)"
                                 f"(document.querySelector('#{name}'))")
            self.assertTrue(fits, f"{name}'s caption is cut")
        for name in ("Label1", "Label2"):
            lines = page.evaluate(f"(l => Math.round(l.getBoundingClientRect().height / "
                                  f"parseFloat(getComputedStyle(l).lineHeight)))(document.querySelector('#{name}'))")
            self.assertEqual(lines, 2, name)
        self.assertEqual(page.focused(), ["button", "Zmaž"])
        self.assertFalse(self.dialog_open())

    def test_the_first_basic_picture_is_the_desktop_programs(self):
        self.open(fake_clock=True)
        self.page.click_on("#Button2")
        self.advance(999)
        self.assertEqual(self.surface().colours(), {WHITE}, "a picture before a second has passed")
        self.advance(1)
        first = self.surface()
        self.assert_pictures_equal(first, desktop_picture("basic.png"), "the first basic picture")
        # Known answer: Random(256) gives 140, 151 and 183 first, the top right circle's blue, green, red.
        self.assertEqual(first.rgb(450, 150), 0xB7978C)
        self.advance(1000)
        second = self.surface()
        for box, colour in zip(CIRCLES, picture_colours(2, sized=False)[1] + [YELLOW]):
            self.assertEqual(second.rgb(*centre_of(box)), colour, box)

    def test_the_sized_picture_with_150_is_the_desktop_programs(self):
        self.open(fake_clock=True)
        self.enter("Edit2", "150")
        self.page.click_on("#Button4")
        self.advance(1000)
        picture = self.surface()
        self.assert_pictures_equal(picture, desktop_picture("sized.png"), "the first sized picture")
        colours = picture_colours(1, sized=True)[0]
        for box, colour in zip(CIRCLES[:3] + ((390, 390, 540, 540),), colours):
            self.assertEqual(picture.rgb(*centre_of(box)), colour, box)

    def test_the_balls_path_tick_by_tick_and_its_trail_after_50_ticks(self):
        self.open(fake_clock=True)
        self.page.click_on("#Button3")
        path = ball_path(100, 50)
        for tick, place in enumerate(path, start=1):
            self.advance(10)
            box = self.surface().bounds(YELLOW)
            self.assertTrue(near(box, disc_interior(*place, 100)), f"tick {tick}: {box}, expected near {place}")
        self.assert_pictures_equal(self.surface(), desktop_picture("ball.png"), "the ball after 50 ticks")

    def test_a_late_tick_is_delivered_once_and_the_next_keeps_the_period(self):
        # The page is busy from the start until 35 ms: the tick due at 10 ms comes then, alone, and those
        # of 20 and 30 ms are dropped; the next is due at 40 ms, on the period's beat, and one at 50 ms.
        self.open(fake_clock=True)
        self.page.click_on("#Button3")
        self.page.evaluate("kruhyClock.stall(35)")
        path = ball_path(100, 3)
        for advance, ticks in ((0, 1), (4, 1), (1, 2), (9, 2), (1, 3)):
            self.advance(advance)
            box = self.surface().bounds(YELLOW)
            self.assertTrue(near(box, disc_interior(*path[ticks - 1], 100)), f"{ticks} ticks: {box}")

    def test_a_clear_after_a_picture_is_all_white_and_the_ball_is_drawn_on_it(self):
        self.open(fake_clock=True)
        self.page.click_on("#Button2")
        self.advance(1000)
        self.assertTrue({BLUE, 0xB7978C} <= self.surface().colours())
        self.page.click_on("#Button1")
        self.assertEqual(self.surface().colours(), {WHITE})
        self.advance(2000)
        self.assertEqual(self.surface().colours(), {WHITE}, "a picture after the clear")
        # The ball's first tick on the cleared surface: its disc at its first place, nothing of the picture.
        self.page.click_on("#Button3")
        self.advance(10)
        drawn = self.surface()
        self.assertTrue(near(drawn.bounds(YELLOW), disc_interior(*ball_path(100, 1)[0], 100)))
        self.assertFalse({BLUE, 0xB7978C} & drawn.colours())


class EntryTest(PageTest):
    def test_texts_that_are_no_whole_number_are_reported_literally_and_change_nothing(self):
        cases = [("letters", "abc", "Edit1", "Button3"), ("a decimal", "12.5", "Edit2", "Button4"),
                 ("markup", "<b>1</b>", "Edit2", "Button4"), ("letters beyond ASCII", "ľščťžýáíé", "Edit1", "Button3"),
                 ("a lone sign", "-", "Edit1", "Button3"), ("a trailing space", "100 ", "Edit2", "Button4"),
                 ("nothing", "", "Edit1", "Button3")]
        self.open(fake_clock=True)
        for name, text, entry, button in cases:
            with self.subTest(name):
                self.enter(entry, text) if text else self.page.evaluate(
                    f"(e => {{ e.value = ''; return true; }})(document.querySelector('#{entry}'))")
                self.page.click_on(f"#{button}")
                self.page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
                self.assertEqual(self.report_text(), f'"{text}" is an invalid integer.' + REPORT_TAIL)
                self.assertEqual(self.page.evaluate("document.querySelectorAll('.report-text *').length"), 0)
                self.page.press("Enter")
                self.page.wait(f"!document.querySelector('{DIALOG}').open", what="the report closed by OK")
                # Nothing changed: no timer runs, the entry holds what was typed, the focus is back.
                self.assertEqual(self.page.evaluate("kruhyClock.running()"), 0)
                self.assertEqual(self.page.evaluate(f"document.querySelector('#{entry}').value"), text)
                self.assertEqual(self.page.evaluate("document.activeElement.id"), button)
        self.advance(2000)
        self.assertEqual(self.surface().colours(), {WHITE})

    def test_whole_numbers_in_their_forms_are_taken(self):
        self.open(fake_clock=True)
        for text, size in (("  80", 80), ("$50", 80), ("+0x50", 80)):
            with self.subTest(text):
                self.enter("Edit1", text)
                self.page.click_on("#Button3")
                self.assertFalse(self.dialog_open())
                self.advance(10)
                self.assertEqual(self.announcement(), "Kreslí sa lopta, ktorá sa odráža od okrajov.")
                self.page.click_on("#Button1")
        # The last: $50 is 80 as well, a ball of 80 pixels across at its first place.
        self.enter("Edit1", "$50")
        self.page.click_on("#Button3")
        self.advance(10)
        self.assertTrue(near(self.surface().bounds(YELLOW), disc_interior(405, 405, 80)))


class DialogTest(PageTest):
    def report_while_drawing(self, running="Button3", entry="Edit1", failing="Button3"):
        """A drawing running on the test's clock (the ball, unless `running` names another button), then a
        report about "abc" in `entry`, read by the button `failing`."""
        page = self.open(fake_clock=True)
        page.click_on(f"#{running}")
        self.advance(10)
        self.enter(entry, "abc")
        page.click_on(f"#{failing}")
        page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
        return page

    def assert_ball_moves(self):
        """The drawing area's pixels change at the ball's next tick, also where the dialog covers it."""
        drawing = f"document.querySelector('{CANVAS}').toDataURL()"
        first = self.page.evaluate(drawing)
        self.advance(10)
        self.assertNotEqual(self.page.evaluate(drawing), first, "the ball does not move")

    def test_the_report_its_buttons_and_the_ball_behind_it_then_ok(self):
        page = self.report_while_drawing()
        self.assertEqual(page.evaluate(f"document.querySelector('{DIALOG}').getAttribute('role')"), "alertdialog")
        self.assertEqual(page.evaluate("document.querySelector('.report-title').textContent"), "kruhy")
        # The title comes first, then the icon beside the text, then OK and Cancel in that order.
        self.assertLess(page.rect(".report-title")[1], page.rect(".report-text")[1])
        # The error icon: a red disc with a white cross through its middle (its bars' edges may be
        # blended with the red, so a pixel on a bar counts as white by its green).
        icon = page.screenshot_of(".report-icon")
        self.assertEqual([icon.rgb(16, 4), icon.rgb(4, 16), icon.rgb(27, 16), icon.rgb(15, 15)],
                         [0xD32F2F, 0xD32F2F, 0xD32F2F, 0xFFFFFF])
        for x, y in ((11, 11), (20, 11), (11, 20), (20, 20)):
            self.assertGreater(icon.rgb(x, y) >> 8 & 255, 0xC0, f"the cross at ({x}, {y})")
        self.assertEqual(self.report_text(), '"abc" is an invalid integer.' + REPORT_TAIL)
        self.assertEqual(page.evaluate("Array.from(document.querySelectorAll('.report-buttons button'), "
                                       "b => b.textContent)"), ["OK", "Cancel"])
        ok, cancel = page.rect(".report-buttons button:first-child"), page.rect(".report-buttons button:last-child")
        self.assertLess(ok[0], cancel[0])
        self.assertEqual(page.focused(), ["button", "OK"])
        # The ticks go on drawing behind the dialog, and the rest of the page takes no input: a click on
        # "Zmaž" stops nothing, and a click beside the dialog leaves the focus on OK.
        self.assert_ball_moves()
        page.click_on("#Button1")
        page.click(5, 5)
        self.assertTrue(self.dialog_open())
        self.assertEqual(page.focused(), ["button", "OK"])
        self.assert_ball_moves()
        # Enter is OK: the dialog goes, the ball runs on, the focus is back on "Snake".
        page.press("Enter")
        page.wait(f"!document.querySelector('{DIALOG}').open", what="the report closed")
        self.assert_ball_moves()
        self.assertEqual(page.evaluate("document.activeElement.id"), "Button3")
        self.assertFalse(page.evaluate("!!document.querySelector('.ended')"))

    def test_cancel_escape_and_the_close_box_end_the_program(self):
        # Each answer while another drawing runs: the ball's 10 ms timer, the pictures' 1000 ms ones.
        for name, answer, running, entry, failing in (
                ("Cancel", lambda page: page.click_on(".report-buttons button:last-child"), "Button3", "Edit1",
                 "Button3"),
                ("Escape", lambda page: page.press("Escape"), "Button2", "Edit2", "Button4"),
                ("the close box", lambda page: page.click_on(".report-close"), "Button4", "Edit1", "Button3")):
            with self.subTest(name):
                page = self.report_while_drawing(running, entry, failing)
                answer(page)
                self.assert_ended()
                # The notice's button starts the program again, from the beginning.
                page.click_on(".restart")
                page.wait(f"{RUNNING} && "
                          "!document.querySelector('.ended')", what="the program started again")
                self.assertEqual(page.focused(), ["button", "Zmaž"])
                self.assertEqual(self.surface().colours(), {WHITE})

    def test_a_long_text_scrolls_within_the_viewport_and_can_be_selected(self):
        page = self.open(fake_clock=True)
        long_text = "0123456789 abcdefghij " * 800
        page.evaluate(f"(e => {{ e.value = {long_text!r}; return true; }})(document.querySelector('#Edit2'))")
        page.click_on("#Button4")
        page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
        self.assertEqual(self.report_text(), f'"{long_text}" is an invalid integer.' + REPORT_TAIL)
        left, top, width, height = page.rect(DIALOG)
        self.assertTrue(0 <= left and 0 <= top and left + width <= 1024 and top + height <= 768, (left, top, width, height))
        for selector in (".report-buttons button:first-child", ".report-buttons button:last-child"):
            bottom = sum(page.rect(selector)[1::2])
            self.assertLessEqual(bottom, 768, f"{selector} is off the viewport")
        self.assertTrue(page.evaluate("(t => t.scrollHeight > t.clientHeight)(document.querySelector('.report-text'))"))
        selected = page.evaluate("""(() => { const range = document.createRange();
            range.selectNodeContents(document.querySelector('.report-text'));
            getSelection().removeAllRanges(); getSelection().addRange(range);
            return getSelection().toString(); })()""")
        self.assertIn(long_text, selected)
        self.assertNotEqual(page.evaluate("getComputedStyle(document.querySelector('.report-text')).userSelect"),
                            "none")


class StartTest(PageTest):
    def test_a_page_without_its_layout_reports_it_and_ends(self):
        server = browser.StaticServer(browser.require_site(browser.WITHOUT_LAYOUT))
        self.addCleanup(server.stop)
        for name, answer in (("OK", "Enter"), ("Cancel", "Escape")):
            with self.subTest(name):
                page = self.open(fake_clock=True, url=server.url)
                self.assertTrue(self.dialog_open())
                self.assertEqual(self.report_text(),
                                 "Form resource TForm1 not found. For resourceless forms CreateNew constructor must be "
                                 "used. See the global variable RequireDerivedFormResource." + REPORT_TAIL)
                page.press(answer)
                self.assert_ended()
                # The window that could not be built went, and its elements with it.
                self.assertEqual(page.evaluate("document.querySelectorAll('main.form, .announcement').length"), 0)


class EarlyInputTest(PageTest):
    """The page while its program's module is still on its way, held by the server: the form is there at
    once, and what is done on it meanwhile is handled once the program runs, in its order, each click with
    the entries' texts of its moment, with the results the desktop program gives to the same input made
    while it starts."""

    def open_early(self, touch=False):
        server = browser.StaticServer(self.site, held=lambda path: path.endswith(".wasm"))
        self.addCleanup(server.stop)
        page = self.browser.new_page()
        self.addCleanup(page.close)
        if touch:
            page.set_viewport(*browser.VIEWPORT, 1, mobile=True)
        page.preload(FAKE_CLOCK)
        page.start_loading(server.url)
        page.wait_in_new_document("document.readyState !== 'loading' && "
                                  "!!document.querySelector('main.form[aria-busy]')", what="the form before the program")
        self.page = page
        return server

    def test_the_form_is_shown_before_the_program_runs(self):
        server = self.open_early()
        page = self.page
        self.assert_form_as_stored()
        self.assertEqual(self.surface().colours(), {WHITE})
        self.assertEqual(page.focused(), ["button", "Zmaž"])
        self.assertFalse(page.evaluate(RUNNING))
        server.release()
        page.wait(RUNNING, what="the program")
        self.assertEqual(page.focused(), ["button", "Zmaž"])
        self.assertEqual(self.surface().colours(), {WHITE})

    def test_input_before_the_program_runs_is_handled_in_order_once_it_runs(self):
        def click(name):
            return lambda: self.page.click_on(f"#{name}")

        def type_into(entry, text):
            return lambda: self.enter(entry, text)

        def keys(*names):
            return lambda: [self.page.press(name) for name in names]

        cases = [
            # The ball starts, then the clear stops it: nothing is drawn, and no timer runs.
            ("Snake, then Zmaž", [click("Button3"), click("Button1")], "Nič sa nekreslí.", 0, None),
            # The sized picture with the text typed before its click, not the one typed after.
            ("150, Veľkosť, then abc", [type_into("Edit2", "150"), click("Button4"), type_into("Edit2", "abc")],
             "Kreslí sa obrázok so zvolenou veľkosťou kruhu.", 1, "sized.png"),
            # Keys: from "Zmaž", which has the focus, Tab to "Základný obrázok" and Space on it.
            ("Tab and Space", [keys("Tab", " ")], "Kreslí sa základný obrázok.", 1, "basic.png"),
            # The report about abc opens, and the click on "Zmaž" behind it takes no effect, as a click
            # on a window behind its modal dialog.
            ("abc, Snake, then Zmaž", [type_into("Edit1", "abc"), click("Button3"), click("Button1")], "", 0, None),
        ]
        for name, steps, announced, timers, picture in cases:
            with self.subTest(name):
                server = self.open_early()
                for step in steps:
                    step()
                self.assertFalse(self.page.evaluate(RUNNING), "the program ran before the module came")
                server.release()
                self.page.wait(STARTED, what="the program")
                self.assertEqual(self.announcement(), announced)
                self.assertEqual(self.page.evaluate("kruhyClock.running()"), timers)
                if name.startswith("abc"):
                    self.assertTrue(self.dialog_open())
                    self.assertEqual(self.report_text(), '"abc" is an invalid integer.' + REPORT_TAIL)
                    self.page.press("Enter")
                    self.page.wait(f"!document.querySelector('{DIALOG}').open", what="the report closed by OK")
                    self.assertEqual(self.announcement(), "")
                else:
                    self.assertFalse(self.dialog_open())
                self.advance(1000)
                if picture:
                    self.assert_pictures_equal(self.surface(), desktop_picture(picture), name)
                else:
                    self.assertEqual(self.surface().colours(), {WHITE})
                if name.startswith("150"):
                    self.assertEqual(self.page.evaluate("document.querySelector('#Edit2').value"), "abc")


    def test_a_tap_before_the_program_runs_is_handled_once_it_runs(self):
        server = self.open_early(touch=True)
        self.page.tap_on("#Button2")
        server.release()
        self.page.wait(RUNNING, what="the program")
        self.assertEqual(self.announcement(), "Kreslí sa základný obrázok.")
        self.advance(1000)
        self.assert_pictures_equal(self.surface(), desktop_picture("basic.png"), "the first basic picture")


class KeyboardTest(PageTest):
    def test_tab_follows_the_stored_order(self):
        page = self.open()
        order = [["button", "Zmaž"], ["button", "Základný obrázok"], ["input", ENTRY_NAME.format("Snake")],
                 ["button", "Snake"], ["input", ENTRY_NAME.format("Veľkosť")], ["button", "Veľkosť"]]
        self.assertEqual(page.focused(), order[0])
        for expected in order[1:]:
            page.press("Tab")
            self.assertEqual(page.focused(), expected)
        # After the last control the browser may visit its own parts; the page's next stop is the first.
        for _ in range(3):
            page.press("Tab")
            if page.focused() == order[0]:
                break
        self.assertEqual(page.focused(), order[0])
        # Shift+Tab goes the other way: from "Snake" back to the entry that it reads.
        page.evaluate("document.querySelector('#Button3').focus()")
        page.press("Tab", shift=True)
        self.assertEqual(page.focused(), order[2])

    def test_enter_and_space_activate_the_focused_button_only(self):
        page = self.open(fake_clock=True)
        # Enter in an entry and Escape start nothing.
        page.click_on("#Edit1")
        page.press("Enter")
        page.press("Escape")
        self.assertEqual(page.evaluate("kruhyClock.running()"), 0)
        self.assertEqual(self.announcement(), "")
        self.assertFalse(self.dialog_open())
        # Enter on "Zmaž", which has the focus after start, runs its command.
        page.evaluate("document.querySelector('#Button1').focus()")
        page.press("Enter")
        self.assertEqual(self.announcement(), "Nič sa nekreslí.")
        # Space on "Základný obrázok" starts the basic picture.
        page.press("Tab")
        page.press(" ")
        self.assertEqual(self.announcement(), "Kreslí sa základný obrázok.")
        self.advance(1000)
        self.assert_pictures_equal(self.surface(), desktop_picture("basic.png"), "the first basic picture")


if __name__ == "__main__":
    unittest.main()
