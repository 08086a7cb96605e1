"""The real program as a child process: how each way of ending it sets its exit status."""

import os
import unittest

from xharness import BUILD, PROGRAM, XServer, wait_for

WITHOUT_LAYOUT = os.path.join(BUILD, "tests", "shell", "kruhy-without-layout")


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
        form = self.x.window("Form1")
        self.x.click_in(form, 794, 384)           # "Snake"
        self.x.close(form)
        self.assertEqual(self.run_until_exit(app), 0)

    def test_cancel_in_the_error_dialog_exits_with_0(self):
        for key in ("Escape", "c"):
            with self.subTest(key=key):
                app = self.x.start()
                form = self.x.window("Form1")
                self.x.click_in(form, 797, 349)   # into the entry above "Snake"
                self.x.key("End")
                self.x.type("x")
                self.x.click_in(form, 794, 384)
                dialog = self.x.window("kruhy")
                self.x.focus(dialog)
                if key == "c":
                    self.x.key("Tab")             # from OK, the default, to Cancel
                    self.x.key("space")
                else:
                    self.x.key("Escape")
                self.assertEqual(self.run_until_exit(app), 0)

    def test_a_missing_layout_is_reported_and_exits_with_217_after_ok_and_0_after_cancel(self):
        for key, status in (("Return", 217), ("Escape", 0)):
            with self.subTest(key=key):
                app = self.x.start(WITHOUT_LAYOUT)
                dialog = self.x.window("kruhy-without-layout")
                self.x.focus(dialog)
                self.x.key(key)
                self.assertEqual(self.run_until_exit(app), status)
                self.assertFalse(any(n == "Form1" for _, n in self.x.windows()))


if __name__ == "__main__":
    unittest.main()
