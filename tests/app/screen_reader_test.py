"""The window as a screen reader sees and uses it, over AT-SPI on a private accessibility bus.

What an action does is checked where the user sees it, in the window's pixels; an action over AT-SPI
takes effect a little later, so every check waits for its effect.
"""

import unittest

import atspi
from form1 import CIRCLES, WHITE, YELLOW, picture_colours
from frames_test import FrameTest
from xharness import wait_for

BUS = None
REPORT_LINES = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."


def setUpModule():
    global BUS
    BUS = atspi.AccessibilityBus().__enter__()


def tearDownModule():
    BUS.__exit__(None, None, None)


class ScreenReaderTest(FrameTest):
    def start(self, env=None):
        super().start(env=dict(BUS.environment(), **(env or {})))
        self.accessible = atspi.application(self.app.pid)
        self.window = atspi.wait_for_one(self.accessible, "frame", "Form1", what="the frame Form1")
        return self.form

    def button(self, caption):
        return atspi.wait_for_one(self.window, "push button", caption)

    def image(self):
        return atspi.wait_for_one(self.window, "image")

    def test_the_window_its_buttons_entries_and_drawing_area(self):
        self.start()
        # The application is listed by its title, the program file's name, not by its desktop id.
        self.assertEqual(self.accessible.name, "kruhy")
        buttons = atspi.find(self.window, "push button")
        self.assertEqual(sorted(b.name for b in buttons),
                         sorted(["Zmaž", "Základný obrázok", "Snake", "Veľkosť"]))
        entries = atspi.find(self.window, "text")
        self.assertEqual(sorted(e.name for e in entries),
                         ["Zvoľ veľkosť kruhu, ale maximálne 210. (Snake)",
                          "Zvoľ veľkosť kruhu, ale maximálne 210. (Veľkosť)"])
        for entry in entries:
            with self.subTest(entry.name):
                labels = atspi.labelled_by(entry)
                # A screen reader names an entry after its label, so the label is named as the entry is.
                self.assertEqual([(l.getRoleName(), l.name) for l in labels], [("label", entry.name)])
                # The label that names the entry is the one just above it.
                lx, ly, lw, lh = atspi.extents(labels[0])
                ex, ey, ew, eh = atspi.extents(entry)
                self.assertTrue(0 <= ey - (ly + lh) <= 30 and lx < ex + ew and ex < lx + lw,
                                f"label at {(lx, ly, lw, lh)}, entry at {(ex, ey, ew, eh)}")
        image = self.image()
        self.assertEqual(image.name, "Kresliaca plocha")
        self.assertTrue(image.description)

    def test_each_buttons_press_action_does_what_a_click_does(self):
        self.start()
        image = self.image()
        idle = image.description
        descriptions = {idle}

        atspi.press(self.button("Základný obrázok"))
        first = self.first_frame()
        self.assert_square_and_strips(first)
        for box, colour in zip(CIRCLES, picture_colours(1, sized=False)[0] + [YELLOW]):
            self.assert_circle(first, box, colour)
        basic = wait_for(lambda: image.description not in descriptions and image.description,
                         what="the description of the basic picture")
        descriptions.add(basic)
        self.wait_for_announcement(basic)

        atspi.press(self.button("Snake"))
        place, _ = self.wait_for_ball(100)
        self.wait_for_ball(100, away_from=place)
        ball = wait_for(lambda: image.description not in descriptions and image.description,
                        what="the description of the ball")
        descriptions.add(ball)
        self.wait_for_announcement(ball)

        atspi.press(self.button("Zmaž"))
        cleared = self.wait_for_surface(lambda p: p.all(WHITE), "the cleared surface")
        wait_for(lambda: image.description == idle, what="the description of the idle drawing area")
        self.wait_for_announcement(idle)
        self.assert_stays(cleared)

    def wait_for_announcement(self, words):
        """Waits until the window's one notification shows these words as its label, as a screen reader
        reads them when it opens."""
        def announced():
            notifications = [n for n in atspi.find(self.window, "notification")
                             if atspi.has_state(n, "STATE_SHOWING")]
            return len(notifications) == 1 and [l.name for l in atspi.find(notifications[0], "label")] == [words]
        wait_for(announced, what=f"the notification {words!r}")

    def report(self):
        """Enters a text that is no number as a screen reader does, and activates "Snake"; the alert."""
        entry = next(e for e in atspi.find(self.window, "text") if e.name.endswith("(Snake)"))
        entry.queryEditableText().setTextContents("abc")
        wait_for(lambda: atspi.text(entry) == "abc", what="the entry's new text")
        atspi.press(self.button("Snake"))
        return atspi.wait_for_one(self.accessible, "alert", "kruhy", what="the error dialog")

    def test_the_error_dialog_is_an_alert_read_whole_and_answered_over_atspi(self):
        self.start()
        alert = self.report()
        message = atspi.wait_for_one(alert, "text")
        self.assertEqual(atspi.text(message), '"abc" is an invalid integer.' + REPORT_LINES)
        # The alert's description is the message, which a screen reader reads as the alert opens.
        self.assertEqual(alert.description, atspi.text(message))
        buttons = atspi.find(alert, "push button")
        self.assertEqual([b.name for b in buttons], ["OK", "Cancel"])
        self.assertTrue(atspi.has_state(buttons[0], "STATE_IS_DEFAULT"))

        atspi.press(buttons[0])
        wait_for(lambda: not atspi.find(self.accessible, "alert"), what="the dialog to close")
        self.assertIsNone(self.app.poll(), "OK ended the program")
        self.assertTrue(self.surface().all(WHITE), "the failed command drew something")

        cancel = atspi.wait_for_one(self.report(), "push button", "Cancel")
        atspi.press(cancel)
        self.assertEqual(self.app.wait(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
