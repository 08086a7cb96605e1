"""The real program as a child process: how each way of ending it sets its exit status."""

import os
import unittest

from form1 import BUTTON3, DIALOG_TITLE, EDIT1, IMAGE1, TITLE, YELLOW, centre
from xharness import BUILD, XServer, wait_for

WITHOUT_LAYOUT = os.path.join(BUILD, "tests", "shell", "qt", "kruhy-without-layout")


class ExitStatusTest(unittest.TestCase):
    def setUp(self):
        self.x = XServer().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)

    def run_until_exit(self, process):
        try:
            return process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()

    def test_closing_the_window_while_the_ball_runs_exits_with_0(self):
        app = self.x.start()
        form = self.x.window(TITLE)
        self.x.click_in(form, *centre(BUTTON3))
        # The click is input, which may reach the program after the close message: see the ball first.
        wait_for(lambda: self.x.grab(form, *IMAGE1).bounds(YELLOW), what="the ball")
        self.x.close(form)
        self.assertEqual(self.run_until_exit(app), 0)

    def test_cancel_in_the_error_dialog_exits_with_0_while_the_ball_runs(self):
        for way in ("Escape", "Cancel", "close box"):
            with self.subTest(way=way):
                app = self.x.start()
                form = self.x.window(TITLE)
                self.x.click_in(form, *centre(BUTTON3))   # the ball runs behind the dialog
                self.x.click_in(form, *centre(EDIT1))     # the entry that "Snake" reads
                self.x.focus(form)
                self.x.key("End")
                self.x.type("x")
                self.x.click_in(form, *centre(BUTTON3))
                dialog = self.x.window(DIALOG_TITLE)
                self.x.focus(dialog)
                if way == "Cancel":
                    self.x.key("Tab")             # from OK, the default, to Cancel
                    self.x.key("space")
                elif way == "close box":
                    self.x.close(dialog)
                else:
                    self.x.key("Escape")
                self.assertEqual(self.run_until_exit(app), 0)
                self.x.wait_gone(TITLE)

    def test_a_missing_layout_is_reported_and_exits_with_217_after_ok_and_0_after_cancel(self):
        for key, status in (("Return", 217), ("Escape", 0)):
            with self.subTest(key=key):
                app = self.x.start(WITHOUT_LAYOUT)
                dialog = self.x.window("kruhy-without-layout")
                # No window exists yet for the report to belong to: it names none of the shown windows
                # (the toolkit names its hidden group leader for a dialog without a parent).
                owner = dialog.get_wm_transient_for()
                self.assertNotIn(owner.id if owner else None, [w.id for w, _ in self.x.windows()])
                # No window was painted before the dialog, and still it has the program's icon.
                self.assertEqual(sorted(icon.width for icon in self.x.icons(dialog)), [16, 32, 48, 64, 128, 256])
                self.x.focus(dialog)
                self.x.key(key)
                self.assertEqual(self.run_until_exit(app), status)
                self.assertFalse(any(n == TITLE for _, n in self.x.windows()))


if __name__ == "__main__":
    unittest.main()
