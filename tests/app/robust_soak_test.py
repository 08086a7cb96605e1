"""The real window for two minutes: the ball runs, the error dialog opens and closes again and again, and
the modes change, while the program's resident memory is watched; then the window is closed.

KRUHY_SOAK_SECONDS sets the length (120 unless set). Under AddressSanitizer, whose allocator holds
freed memory back on purpose, the memory is recorded but not bounded.
"""

import os
import time
import unittest

from Xlib import X

from form1 import BUTTON1, BUTTON2, BUTTON3, BUTTON4, DIALOG_TITLE, EDIT1, EDIT2, IMAGE1, TITLE, centre
from xharness import PROGRAM, Picture, XServer, wait_for

SECONDS = float(os.environ.get("KRUHY_SOAK_SECONDS", "120"))
# The warm-up: the first rounds fill the caches of fonts, glyphs and dialogs that a run keeps.
WARM_UP_ROUNDS = 2
GROWTH_LIMIT_KB = 1024


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        line = next(line for line in status if line.startswith("VmRSS:"))
    return int(line.split()[1])


def sanitized(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return "libasan" in maps.read()


class RobustSoakTest(unittest.TestCase):
    def setUp(self):
        self.x = XServer().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.app = self.x.start(PROGRAM)
        self.addCleanup(self.stop)
        self.form = self.x.window(TITLE)
        self.origin = self.x.geometry(self.form)[:2]

    def stop(self):
        if self.app.poll() is None:
            self.app.kill()
        self.app.wait()

    def click(self, control):
        self.x.click_in(self.form, *centre(control))

    def drawing(self):
        left, top, width, height = IMAGE1
        image = self.x.display.screen().root.get_image(self.origin[0] + left, self.origin[1] + top, width, height,
                                                       X.ZPixmap, 0xFFFFFFFF)
        return Picture(width, height, image.data).data

    def wait_for_a_change(self, what):
        before = self.drawing()
        wait_for(lambda: self.drawing() != before, what=what)

    def report_and_ok(self, entry, button):
        """Makes the entry's 100 into 100x, lets the button report it, watches the ball run on behind the
        dialog, answers OK and puts the 100 back."""
        self.click(entry)
        self.x.key("End")
        self.x.type("x")
        self.click(button)
        dialog = self.x.window(DIALOG_TITLE)
        self.wait_for_a_change("the ball to move behind the dialog")
        time.sleep(0.5)
        self.x.focus(dialog)
        self.x.key("Return")
        wait_for(lambda: all(n != DIALOG_TITLE for _, n in self.x.windows()), what="the dialog to close")
        self.assertIsNone(self.app.poll(), "OK ended the program")
        self.wait_for_a_change("the ball to move after OK")
        self.click(entry)
        self.x.key("End")
        self.x.key("BackSpace")

    def round(self, number):
        """One round: the ball with a report about either entry, then both pictures, a clear and the
        ball again."""
        self.wait_for_a_change("the ball to move")
        time.sleep(1.5)
        if number % 2:
            self.report_and_ok(EDIT1, BUTTON3)
        else:
            self.report_and_ok(EDIT2, BUTTON4)
        self.click(BUTTON2)
        self.wait_for_a_change("the basic picture")
        self.click(BUTTON4)
        self.wait_for_a_change("the sized picture")
        self.click(BUTTON1)
        time.sleep(0.3)
        self.click(BUTTON3)

    def test_two_minutes_of_ball_dialogs_and_modes_keep_memory_flat_and_exit_with_0(self):
        pid = self.app.pid
        at_start = resident_kb(pid)
        self.click(BUTTON3)
        start = time.monotonic()
        rounds, resident = 0, []
        while rounds < WARM_UP_ROUNDS + 1 or time.monotonic() - start < SECONDS:
            self.round(rounds)
            rounds += 1
            resident.append(resident_kb(pid))
        after_warm_up = resident[WARM_UP_ROUNDS - 1]
        later = resident[WARM_UP_ROUNDS:]
        growth = max(later) - after_warm_up
        print(f"\n[ figures  ] {rounds} rounds in {time.monotonic() - start:.0f} s: resident {at_start} kB at the "
              f"start, {resident[0]} kB after the first round, {after_warm_up} kB after warm-up, at most "
              f"{max(later)} kB later, {resident[-1]} kB at the end")
        if not sanitized(pid):
            self.assertLessEqual(growth, GROWTH_LIMIT_KB,
                                 f"resident memory grew by {growth} kB after warm-up: {resident}")

        self.x.close(self.form)
        self.assertEqual(self.app.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
