"""The real program on a headless GNOME Shell 43 in its logical layout mode (the experimental feature
scale-monitor-framebuffer, set in the shell's own settings), at 125, 150 and 175 % on monitors of 1920 x 1080
and 1366 x 768, as a native Wayland client: its window, with the title bar that the toolkit draws itself,
whole on the screen below the shell's top bar at the factor of the rule, and the error dialog over it.

Qt 6.4 has no fractional scale: the shell tells it the scale rounded up, 2, and shows its buffers smaller.
The shell offers the scales that suit a monitor's mode and the nearest one is taken (1.739 for 175 % at
1920 x 1080); a scale that it does not offer for the mode is reported as skipped. Screenshots are in the
monitor's own pixels. The window is found from them: its frame as the region that changes when it opens,
its factor from the size of the blue inside the basic picture's square, 598 surface pixels; the rule is stated again here.
"""

import math
import os
import unittest

from PIL import Image, ImageChops

import atspi
from desktop_session import DIALOG_TITLE, DesktopTest, changed_regions
from form1 import BLUE, CLIENT_SIZE, IMAGE1, WHITE
from gnome import GnomeShell
from scaled import to_image, to_picture
from xharness import wait_for

SCALES = (1.25, 1.5, 1.75)
SETTINGS = (("org.gnome.mutter", "experimental-features", "['scale-monitor-framebuffer']"),
            # A session as root shows a banner about it over the top of the screen.
            ("org.gnome.desktop.notifications", "show-banners", "false"))
# The square's blue inside its outline, surface pixels across, from the drawing area's corner on.
INSIDE, INSIDE_FROM = 598, 1


def new_colour_bounds(before, after, colour):
    """(left, top, right, bottom), edges included, of the pixels of exactly `colour` in `after` that
    were not of it in `before`; None where there are none."""
    target = Image.new("RGB", (after.width, after.height), ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255))

    def of_colour(picture):
        bands = ImageChops.difference(to_image(picture).convert("RGB"), target).split()
        differs = ImageChops.lighter(ImageChops.lighter(bands[0], bands[1]), bands[2])
        return differs.point(lambda value: 0 if value else 255)
    box = ImageChops.subtract(of_colour(after), of_colour(before)).getbbox()
    return (box[0], box[1], box[2] - 1, box[3] - 1) if box else None


def expected_factor(work, added, scale):
    """The largest factor, up to the nearest whole of the scale that Qt is told (rounded up), at which the
    client area with the frame (`added` logical pixels across and down) fits the work area (logical)."""
    told = math.ceil(scale)
    for factor in range(told, 1, -1):
        if CLIENT_SIZE[0] * factor / told + added[0] <= work[0] and CLIENT_SIZE[1] * factor / told + added[1] <= work[1]:
            return factor
    return 1


class OnGnome(DesktopTest):
    """One shell for the class's monitor; each scale is applied to it in turn, then the program started."""

    screen = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = GnomeShell(*cls.screen, settings=SETTINGS).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.__exit__(None, None, None)

    def top_bar_rows(self, empty):
        """The rows that the shell's top bar takes from the top of an empty screen: down to the first row
        of the desktop's background, read at the screen's middle column."""
        background = empty.rgb(empty.width // 2, empty.height // 2)
        return next(y for y in range(empty.height) if empty.rgb(empty.width // 2, y) == background)

    def test_the_frame_is_whole_below_the_top_bar_at_the_rules_factor_and_the_dialog_over_the_window(self):
        offered = self.desktop.supported_scales()
        shots = os.environ.get("KRUHY_SCREENSHOT_DIR")
        for wanted in SCALES:
            with self.subTest(scale=wanted):
                scale = min(offered, key=lambda s: abs(s - wanted))
                if abs(scale - wanted) > 0.05:
                    self.skipTest(f"the shell offers no scale near {wanted} at {self.screen}: {offered}")
                self.desktop.set_scale(scale)
                empty = wait_for(lambda: (lambda shot: shot if (shot.width, shot.height) == self.screen else None)(
                    self.desktop.steady_screenshot()), what="the monitor at its scale")
                top_bar = self.top_bar_rows(empty)
                self.start()
                started = self.desktop.steady_screenshot()
                self.press("Základný obrázok")

                def square():
                    # Pure blue only where the square's inside is shown whole, its resampled edges blend;
                    # the window's icon, blue as well, was there before.
                    box = new_colour_bounds(started, self.desktop.screenshot(), BLUE)
                    return box if box and box[2] - box[0] > 100 else None
                left, top, right, _ = wait_for(square, what="the basic picture's square")
                # Screen pixels per logical pixel of the output, and of the layout's at factor 1.
                told = math.ceil(scale)
                factor = round((right - left + 1) / (INSIDE * scale / told))
                per_pixel = scale * factor / told
                client = (left - (IMAGE1[0] + INSIDE_FROM) * per_pixel, top - (IMAGE1[1] + INSIDE_FROM) * per_pixel,
                          CLIENT_SIZE[0] * per_pixel, CLIENT_SIZE[1] * per_pixel)
                self.press("Zmaž")
                drawing = (left + 2, top + 2, right - left - 4, right - left - 4)
                wait_for(lambda: self.desktop.screenshot().crop(*drawing).all(WHITE), what="the cleared area")
                shown = self.desktop.steady_screenshot()
                # The window's frame: the largest region that its opening changed, below the top bar.
                regions = [box for _, box in changed_regions(empty, shown) if box[3] >= top_bar]
                frame = regions[0]
                frame = (frame[0], max(frame[1], top_bar), frame[2], frame[3])
                logical = tuple(value / scale for value in frame)
                added = (logical[2] - logical[0] + 1 / scale - client[2] / scale,
                         logical[3] - logical[1] + 1 / scale - client[3] / scale)
                work = (self.screen[0] / scale, (self.screen[1] - top_bar) / scale)
                rule = expected_factor(work, added, scale)
                print(f"{self.screen} at {scale:g}: factor {factor} (the rule's {rule}); frame {frame} and client "
                      f"area {tuple(round(v) for v in client)} in screen pixels, the frame adding {added} logical "
                      f"pixels, the work area {work}")
                self.assertEqual(factor, rule)
                # Whole: clear of the top bar and of the screen's other edges (a frame cut there would
                # reach them).
                self.assertTrue(frame[0] > 0 and frame[1] > top_bar and frame[2] < self.screen[0] - 1
                                and frame[3] < self.screen[1] - 1, f"the frame {frame} is cut by an edge")
                if shots and wanted == 1.5 and self.screen == (1920, 1080):
                    os.makedirs(shots, exist_ok=True)
                    to_image(shown).save(os.path.join(shots, "gnome-150.png"))

                self.set_entries("abc")
                self.press("Snake")
                alert = atspi.wait_for_one(self.accessible, "alert", DIALOG_TITLE, what="the error dialog")

                def dialog_shown():
                    # The window's title bar changes as it gives the focus to the dialog, and the top bar
                    # may: both are left out, so that the largest region of change is the dialog's.
                    screen = self.desktop.steady_screenshot()
                    image = to_image(screen)
                    strip = (frame[0], 0, frame[2] + 1, round(client[1]))
                    image.paste(to_image(shown).crop(strip), strip[:2])
                    found = changed_regions(shown, to_picture(image))
                    return (screen, found[0][1]) if found and found[0][0] > 100 else None
                with_dialog, box = wait_for(dialog_shown, what="the dialog on the screen")
                centre = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
                self.assertTrue(frame[0] <= centre[0] <= frame[2] and frame[1] <= centre[1] <= frame[3],
                                f"the dialog {box} is centred at {centre}, outside the window {frame}")
                self.assertTrue(box[0] > 0 and box[1] > top_bar and box[2] < self.screen[0] - 1
                                and box[3] < self.screen[1] - 1, f"the dialog {box} is cut by an edge")
                if shots and wanted == 1.5 and self.screen == (1920, 1080):
                    to_image(with_dialog).save(os.path.join(shots, "gnome-150-dialog.png"))
                atspi.press(atspi.wait_for_one(alert, "push button", "Cancel"))
                self.assertEqual(self.app.wait(timeout=20), 0)


class Gnome1920Test(OnGnome):
    screen = (1920, 1080)


class Gnome1366Test(OnGnome):
    screen = (1366, 768)


del OnGnome

if __name__ == "__main__":
    unittest.main()
