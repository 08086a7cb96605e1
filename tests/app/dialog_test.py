"""The error dialog about an entry that holds no number, opened while the ball runs."""

import os
import unittest

from Xlib import X

from form1 import BUTTON3, EDIT1, WindowTest, text_line_tops
from xharness import Picture, wait_for

# The README's picture of the report about "abc", as the program showed it when the picture was taken.
README_PICTURE = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "screenshots", "dialog.png")

DIALOG_TITLE = "kruhy"
# The window manager hints of Motif, which X11 window managers read for the functions they offer.
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 8, 16, 32


class DialogTest(WindowTest):
    def dialog_text(self, dialog):
        """The tops of the dialog's three lines with text and of its buttons' row, once all four show."""
        tops = text_line_tops(self.x.grab_screen(*self.x.geometry(dialog)))
        return tops if len(tops) == 4 else None

    def test_the_ball_runs_on_behind_the_dialog_and_after_ok(self):
        self.start()
        self.click(BUTTON3)
        place, _ = self.wait_for_ball(100)
        self.type_into(EDIT1, "12.5")
        self.click(BUTTON3)
        dialog = self.x.window(DIALOG_TITLE)

        # Four lines of text: the message, an empty line, then two lines close together; then the
        # buttons. The dialog is on the screen a little before its first paint.
        tops = wait_for(lambda: self.dialog_text(dialog), what="the dialog's text and buttons")
        line = tops[2] - tops[1]
        self.assertAlmostEqual(tops[1] - tops[0], 2 * line, delta=line / 3, msg=tops)

        # The ball goes on moving behind the dialog, still 100 pixels across: "Snake" changed nothing.
        for _ in range(3):
            place, _ = self.wait_for_ball(100, away_from=place)

        # Return is OK: the dialog goes, and the ball runs on with its size.
        self.x.focus(dialog)
        self.x.key("Return")
        self.x.wait_gone(DIALOG_TITLE)
        for _ in range(3):
            place, _ = self.wait_for_ball(100, away_from=place)
        self.assertIsNone(self.app.poll())

    def test_the_dialog_belongs_to_the_window_opens_over_it_and_offers_no_minimising_or_maximising(self):
        self.start()
        self.type_into(EDIT1, "abc")
        self.click(BUTTON3)
        dialog = self.x.window(DIALOG_TITLE)
        wait_for(lambda: self.dialog_text(dialog), what="the dialog's text and buttons")
        transient_for = dialog.get_wm_transient_for()
        self.assertIsNotNone(transient_for, "the dialog names no window it belongs to")
        self.assertEqual(transient_for.id, self.form.id)
        # Placed over the window: its centre lies within the window's client area.
        left, top, width, height = self.x.geometry(dialog)
        window = self.x.geometry(self.form)
        centre = (left + width / 2, top + height / 2)
        inside = window[0] <= centre[0] < window[0] + window[2] and window[1] <= centre[1] < window[1] + window[3]
        self.assertTrue(inside, f"the dialog's centre {centre} is outside the window {window}")
        # Of fixed size, with a close box, and offering neither minimising nor maximising.
        hints = dialog.get_full_property(self.x.display.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
        self.assertIsNotNone(hints, "no window manager hints")
        flags, functions = hints.value[0], hints.value[1]
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS, "the hints leave the functions to the window manager")
        self.assertFalse(functions & MWM_FUNC_ALL, "the functions are given as everything but some")
        self.assertFalse(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), f"functions {functions:#x}")
        self.assertTrue(functions & MWM_FUNC_CLOSE, f"functions {functions:#x}")
        normal = dialog.get_wm_normal_hints()
        self.assertEqual((normal.min_width, normal.min_height), (normal.max_width, normal.max_height))

    def test_a_short_report_looks_as_in_the_readme(self):
        expected, _ = Picture.load_png(README_PICTURE)
        self.start()
        self.click(BUTTON3)
        self.type_into(EDIT1, "abc")
        self.click(BUTTON3)
        dialog = self.x.window(DIALOG_TITLE)
        self.x.move_pointer(0, 0)                 # no button shown as hovered
        wait_for(lambda: self.dialog_text(dialog), what="the dialog's text and buttons")
        rect = self.x.geometry(dialog)
        self.assertEqual(rect[2:], (expected.width, expected.height))
        # Pixel for pixel: the same lines at the same places, the same icon and buttons, no scroll bar.
        wait_for(lambda: self.x.grab_screen(*rect) == expected, what="the dialog to look as in the README")


if __name__ == "__main__":
    unittest.main()
