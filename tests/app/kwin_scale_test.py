"""The real program on a virtual KWin 5.27 at 125, 150 and 175 %, on outputs of 1920 x 1080 and 1366 x 768
screen pixels, as a native Wayland client: its window, with the title bar that KWin draws around it, whole
on the output at the factor of the rule, and the error dialog over the window.

Qt 6.4 has no fractional scale: KWin tells it the scale rounded up, 2, and shows its buffers at 1.25 / 2 to
1.75 / 2 of their size. The rule is taken on that whole scale: factor 2 gives a client area of 922 x 695
logical pixels of the output, factor 1 half that. The frame and the client area are KWin's own, asked
through its scripting; the expectations come from the rule stated again here.
"""

import math
import os
import unittest

import atspi
from desktop_session import DIALOG_TITLE, DesktopTest
from form1 import CLIENT_SIZE, TITLE
from atspi import AccessibilityBus
from kwin import KWin
from xharness import wait_for

SCREENS = ((1920, 1080), (1366, 768))
SCALES = (1.25, 1.5, 1.75)


def whole_scale(scale):
    """The output's scale as Qt 6.4 is told it: rounded up to a whole one."""
    return math.ceil(scale)


def expected_factor(output, frame, client, scale):
    """The largest factor, up to the nearest whole of the scale that Qt is told, at which the client area
    with the frame that KWin draws around it (frame less client, in logical pixels) fits the output."""
    told = whole_scale(scale)
    added = (frame[2] - client[2], frame[3] - client[3])
    for factor in range(told, 1, -1):
        if (CLIENT_SIZE[0] * factor / told + added[0] <= output[2]
                and CLIENT_SIZE[1] * factor / told + added[1] <= output[3]):
            return factor
    return 1


def inside(rect, area):
    return (area[0] <= rect[0] and area[1] <= rect[1] and rect[0] + rect[2] <= area[0] + area[2]
            and rect[1] + rect[3] <= area[1] + area[3])


class KWinScaleTest(DesktopTest):
    """One KWin for each output and scale, each started afresh, since KWin takes its scale as it starts;
    one session bus with the accessibility bus serves them all."""

    @classmethod
    def setUpClass(cls):
        cls.session = AccessibilityBus().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def steady_geometry(self, caption):
        """KWin's geometry of the window called `caption`, once two answers in a row agree."""
        previous = None

        def steady():
            nonlocal previous
            current = self.desktop.window_geometries().get(caption)
            same, previous = current is not None and current == previous, current
            return current if same else None
        return wait_for(steady, what=f"the window {caption!r} standing still")

    def test_the_frame_is_whole_on_the_output_at_the_rules_factor_and_the_dialog_over_the_window(self):
        shots = os.environ.get("KRUHY_SCREENSHOT_DIR")
        for width, height in SCREENS:
            for scale in SCALES:
                with self.subTest(screen=(width, height), scale=scale), \
                        KWin(round(width / scale), round(height / scale), scale=scale, session=self.session) as desktop:
                    self.desktop = desktop
                    self.start()
                    window = self.steady_geometry(TITLE)
                    frame, client, output = window["frame"], window["client"], window["output"]
                    factor = expected_factor(output, frame, client, scale)
                    told = whole_scale(scale)
                    print(f"{width}x{height} at {scale}: the rule's factor {factor}; frame {frame}, client {client}, "
                          f"output {output} (logical pixels)")
                    self.assertEqual(client[2], CLIENT_SIZE[0] * factor // told, window)
                    # A Wayland window's logical size is whole: half of 695 rows is 348.
                    self.assertIn(client[3], (CLIENT_SIZE[1] * factor // told, -(-CLIENT_SIZE[1] * factor // told)),
                                  window)
                    self.assertTrue(inside(frame, output), f"the frame {frame} reaches past the output {output}")
                    if shots and (width, height, scale) == (1920, 1080, 1.5):
                        os.makedirs(shots, exist_ok=True)
                        desktop.save_screenshot(os.path.join(shots, "kwin-150.png"))

                    self.set_entries("abc")
                    self.press("Snake")
                    alert = atspi.wait_for_one(self.accessible, "alert", DIALOG_TITLE, what="the error dialog")
                    dialog = self.steady_geometry(DIALOG_TITLE)["frame"]
                    self.assertTrue(inside(dialog, output), f"the dialog {dialog} reaches past the output {output}")
                    centre = (dialog[0] + dialog[2] / 2, dialog[1] + dialog[3] / 2)
                    self.assertTrue(inside((*centre, 0, 0), frame),
                                    f"the dialog {dialog} is centred at {centre}, outside the window {frame}")
                    if shots and (width, height, scale) == (1920, 1080, 1.5):
                        desktop.save_screenshot(os.path.join(shots, "kwin-150-dialog.png"))
                    atspi.press(atspi.wait_for_one(alert, "push button", "Cancel"))
                    self.assertEqual(self.app.wait(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
