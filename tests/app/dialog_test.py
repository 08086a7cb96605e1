"""The error dialog about an entry that holds no number, opened while the ball runs."""

import unittest

from form1 import BUTTON3, EDIT1, WindowTest, text_line_tops
from xharness import wait_for

DIALOG_TITLE = "kruhy"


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


if __name__ == "__main__":
    unittest.main()
