"""Texts of any length in the page's entries (KRUHY_BROWSER: chromium, firefox or webkit): millions of
characters give the error report, which quotes the text whole within the viewport, and the program's
memory is as large after a second such report as after the first; texts just within and just beyond
the conversion's 255 bytes give the number or the report."""

import unittest

from page import DIALOG, REPORT_TAIL, YELLOW, PageTest, disc_interior, near

# The text is made in the page, as a paste would put it there, rather than sent through the browser's
# remote control.
HUGE = 16_000_000
PROGRAM_MEMORY = "wasmMemory.buffer.byteLength"


class LongTextTest(PageTest):
    def put(self, entry, expression):
        """Puts the text that the script expression gives into the entry; the length that it holds."""
        return self.page.evaluate(f"(e => {{ e.value = {expression}; return e.value.length; }})"
                                  f"(document.querySelector('#{entry}'))")

    def report_quotes(self, entry):
        """Whether the open report's text is the conversion error's, quoting the entry's text whole."""
        return self.page.evaluate(f"document.querySelector('.report-text').textContent === "
                                  f"'\"' + document.querySelector('#{entry}').value + "
                                  f"'\" is an invalid integer.' + {REPORT_TAIL!r}")

    def assert_report_within_the_viewport(self):
        page = self.page
        width, height = page.evaluate("[innerWidth, innerHeight]")
        left, top, box_width, box_height = page.rect(DIALOG)
        self.assertTrue(0 <= left and 0 <= top and left + box_width <= width and top + box_height <= height,
                        (left, top, box_width, box_height))
        for selector in (".report-buttons button:first-child", ".report-buttons button:last-child"):
            x, y, w, h = page.rect(selector)
            self.assertTrue(0 <= x and x + w <= width and 0 <= y and y + h <= height, f"{selector} is off the viewport")
        self.assertTrue(page.evaluate("(t => t.scrollHeight > t.clientHeight)(document.querySelector('.report-text'))"))

    def test_millions_of_characters_are_reported_whole_and_a_second_report_needs_no_more_memory(self):
        page = self.open(fake_clock=True)
        held = self.put("Edit2", f"'x'.repeat({HUGE})")
        if self.browser.name == "webkit":
            # WebKit's entries hold at most 524,288 characters; a longer paste is cut there by the engine.
            self.assertEqual(held, 524_288)
        else:
            self.assertEqual(held, HUGE)
        sizes = []
        for attempt in ("first", "second"):
            with self.subTest(attempt):
                page.click_on("#Button4")
                page.wait(f"document.querySelector('{DIALOG}').open", timeout=240, what="the report")
                self.assertTrue(self.report_quotes("Edit2"), "the report does not quote the whole text")
                self.assert_report_within_the_viewport()
                sizes.append(page.evaluate(PROGRAM_MEMORY))
                page.press("Enter")
                page.wait(f"!document.querySelector('{DIALOG}').open", timeout=60, what="the report closed by OK")
                # The closed report keeps no copy of the text, and the program goes on.
                self.assertEqual(page.evaluate("document.querySelector('.report-text').textContent"), "")
                self.assertEqual(page.evaluate("kruhyClock.running()"), 0)
        self.assertEqual(sizes[1], sizes[0], "the second report needed more memory")
        self.put("Edit2", "'150'")
        page.click_on("#Button4")
        self.assertFalse(self.dialog_open())
        self.assertEqual(page.evaluate("kruhyClock.running()"), 1)

    def test_texts_at_the_conversions_length_limit(self):
        # Leading blanks and zeros count: 255 bytes may still be a number, 256 never are.
        cases = [("a number after 253 blanks", "' '.repeat(253) + '80'", False),
                 ("a number after 253 zeros", "'0'.repeat(253) + '80'", False),
                 ("a number after 254 blanks", "' '.repeat(254) + '80'", True),
                 ("a number after 300 zeros", "'0'.repeat(300) + '7'", True),
                 ("letters beyond ASCII, quoted as typed", "'ľšč'.repeat(50)", True)]
        page = self.open(fake_clock=True)
        for name, expression, rejected in cases:
            with self.subTest(name):
                self.put("Edit1", expression)
                page.click_on("#Button3")
                if rejected:
                    page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
                    self.assertTrue(self.report_quotes("Edit1"), "the report does not quote the whole text")
                    page.press("Enter")
                    page.wait(f"!document.querySelector('{DIALOG}').open", what="the report closed by OK")
                else:
                    self.assertFalse(self.dialog_open())
                    # The ball of 80 pixels across at its first place after its first tick.
                    self.advance(10)
                    self.assertEqual(self.announcement(), "Kreslí sa lopta, ktorá sa odráža od okrajov.")
                    self.assertTrue(near(self.surface().bounds(YELLOW), disc_interior(405, 405, 80)))
                    page.click_on("#Button1")


if __name__ == "__main__":
    unittest.main()
