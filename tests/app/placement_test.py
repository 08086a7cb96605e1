"""The window on every screen people have: on X servers of 1366 x 768, 1920 x 1080 and 2560 x 1440 at
Xft.dpi 96 to 192, with and without a window manager (openbox with a panel of 40 rows at 100 %); on a
headless sway at scales 1.5 and 2; and kruhy.exe under Wine at LogPixels 96 to 192 on the same screens.

Each run checks the window's frame against the work area, the factor and place against the rule stated
again here, each surface pixel of the first basic picture as one square block of one colour, and every
caption clear of its control's edges. One X server per screen size serves every scale, and one Wine
prefix every screen; the classes run as tests of their own, side by side.
"""

import math
import os
import unittest

import frames_test
from form1 import BUTTON1, BUTTON2, BUTTON3, DIALOG_TITLE, EDIT1, IMAGE1, RED, WHITE, centre
from hidpi_test import CAPTIONS
from placement import (DPIS, SCREENS, SWAY_SCALES, WineScreens, X11Screen, frame_extents, measure_sway, named_window,
                       steady_geometry)
from scaled import ink_box, scaled, unscaled
from wine import WINDOWS_PROGRAM, require
from xharness import PROGRAM, TIMEOUT, XServer, wait_for

APP_ID = os.environ.get("KRUHY_APP_ID", "")
CLIENT = (922, 695)
STORED = (925, 125)
# The system's buttons draw the focused one's dotted focus rectangle 3 to 4 pixels inside its edge, so
# their captions are looked for 5 pixels in.
SYSTEM_CAPTIONS = {name: (rect, 5 if name.startswith("Button") else inset)
                   for name, (rect, inset) in CAPTIONS.items()}


def nearest_factor(scale):
    """The desktop's scale rounded to the nearest whole, halves up; at least 1."""
    return max(1, int(scale + 0.5))


def expected_placement(work, scale, extents):
    """The rule, stated again: (factor, frame) for a window with a frame of `extents` (left, right, top,
    bottom) in the work area (left, top, width, height), all in screen pixels."""
    left, right, top, bottom = extents

    def frame(factor):
        return CLIENT[0] * factor + left + right, CLIENT[1] * factor + top + bottom

    def fits(factor):
        width, height = frame(factor)
        return width <= work[2] and height <= work[3]

    factor = next((f for f in range(nearest_factor(scale), 1, -1) if fits(f)), 1)
    width, height = frame(factor)
    if not fits(factor):
        return factor, (work[0], work[1], width, height)

    def on_grid(wanted, lowest, highest, extent):
        # The toolkit places a window in logical pixels, so the client area's edge (the frame's plus
        # its extent) lies on a multiple of the factor: the nearest such frame edge that stays inside.
        edges = [edge for edge in range(lowest, highest + 1) if (edge + extent) % factor == 0]
        return min(edges, key=lambda edge: (abs(edge - wanted), edge)) if edges else wanted
    x = min(max(STORED[0] * factor, work[0]), work[0] + work[2] - width)
    y = min(max(STORED[1] * factor, work[1]), work[1] + work[3] - height)
    x = on_grid(x, work[0], work[0] + work[2] - width, left)
    y = on_grid(y, work[1], work[1] + work[3] - height, top)
    return factor, (x, y, width, height)


class PlacementChecks(frames_test.FrameTest):
    """The checks of one run; the desktops are the classes' own, not a server per test."""

    captions = CAPTIONS

    def setUp(self):
        pass

    def factor_of(self, placement):
        """The window's factor, from its client area's width."""
        return max(1, round(placement.client[2] / CLIENT[0]))

    def assert_captions_clear(self, picture, factor, origin=(0, 0)):
        """Each caption shows, with no dark pixel on its control's edges: none is cut."""
        for name, (rect, inset) in self.captions.items():
            box = (origin[0] + rect[0] * factor, origin[1] + rect[1] * factor, rect[2] * factor, rect[3] * factor)
            ink, inside = ink_box(picture, box, inset * factor)
            self.assertIsNotNone(ink, f"{name}'s caption does not show")
            self.assertTrue(0 < ink[0] and 0 < ink[1] and ink[2] < inside[0] and ink[3] < inside[1],
                            f"{name}'s caption touches its control's edge: {ink} in {inside}")

    def assert_basic_picture_in_blocks(self, grab, factor, frames=5):
        """One of the first `frames` basic pictures, `grab()` of the drawing area in screen pixels, with
        each surface pixel an exact factor x factor block of one colour."""
        def square():
            picture = grab()
            return picture if picture.rgb(0, 0) == RED else None
        wait_for(square, what="the square's outline")

        def steady():
            first, second = grab(), grab()
            return first if first == second else None
        picture, whole = unscaled(wait_for(steady, what="a picture that holds still"), factor)
        self.assertTrue(whole, f"a surface pixel is not an exact {factor} x {factor} block")
        self.assert_one_of_the_first_basic_pictures(picture, frames)

    # The keys that select an entry's whole text: Ctrl+A in the toolkit's entries; End and Shift+Home in
    # every Windows entry.
    select_all_keys = (("a", ("Control_L",)),)
    # How far across the dialog may stand from the place centred over its window: the frame that the
    # program reckons with for the dialog may be another than the one the window manager draws. Down,
    # the window manager may also centre it by its client area, a title bar higher.
    dialog_tolerance = 2

    def assert_dialog_over_its_window(self, x, placement, factor):
        """The error dialog, opened by "Snake" with "abc" in the entry above it, whole within the work
        area, and centred over its window where that leaves it whole."""
        # The window takes the focus first (Wine's windows through the window manager's offer, activate(),
        # which waits for it), and each click returns once the window has had it: the keys then reach
        # the entry, once, and a dialog that does not open is input that was lost.
        focus = getattr(x, "activate", x.focus)
        focus(placement.window)
        x.click_in(placement.window, *scaled(centre(EDIT1), factor))
        for key, modifiers in self.select_all_keys:
            x.key(key, modifiers)
        x.type("abc")
        x.click_in(placement.window, *scaled(centre(BUTTON3), factor))
        # As long as the harness waits for any window: the sanitized build on a loaded machine took more
        # than 8 s to open the dialog.
        dialog = wait_for(lambda: named_window(x, DIALOG_TITLE), timeout=TIMEOUT, what="the error dialog")
        try:
            client = steady_geometry(x, dialog)
            left, right, top, bottom = frame_extents(x, dialog)
            frame = (client[0] - left, client[1] - top, client[2] + left + right, client[3] + top + bottom)
            work = placement.work_area
            self.assertTrue(work[0] <= frame[0] and work[1] <= frame[1] and frame[0] + frame[2] <= work[0] + work[2]
                            and frame[1] + frame[3] <= work[1] + work[3], (frame, work))
            window = placement.frame
            centred = (window[0] + (window[2] - frame[2]) // 2, window[1] + (window[3] - frame[3]) // 2)
            if (work[0] <= centred[0] and centred[0] + frame[2] <= work[0] + work[2]
                    and work[1] <= centred[1] and centred[1] + frame[3] <= work[1] + work[3]):
                self.assertLessEqual(abs(frame[0] - centred[0]), self.dialog_tolerance, (frame, window))
                self.assertLessEqual(abs(frame[1] - centred[1]), self.dialog_tolerance + top + 4, (frame, window))
        finally:
            focus(dialog)
            x.key("Return")

    def assert_window_shows_whole(self, x, placement, factor):
        """The client area whole on the screen, with its captions and the basic picture."""
        left, top, width, height = placement.client
        self.assertTrue(0 <= left and 0 <= top and left + width <= x.width and top + height <= x.height,
                        f"the client area {placement.client} is not whole on the {x.width} x {x.height} screen")
        self.assert_captions_clear(placement.picture, factor)
        x.click_in(placement.window, *scaled(centre(BUTTON2), factor))
        area = scaled(IMAGE1, factor)
        self.assert_basic_picture_in_blocks(lambda: x.grab(placement.window, *area), factor)
        # Under a window manager, which frames and places the dialog as it does on a desktop.
        if placement.frame != placement.client:
            self.assert_dialog_over_its_window(x, placement, factor)


class OnX11:
    """The Linux program on one X server of the class's screen size, at every Xft.dpi, without and with
    a window manager."""

    screen = None

    def test_the_window_fits_at_every_scale_with_and_without_a_window_manager(self):
        with X11Screen(*self.screen) as desktop:
            for window_manager in (False, True):
                for dpi in DPIS:
                    with self.subTest(dpi=dpi, window_manager=window_manager):
                        def check(x, placement):
                            extents = frame_extents(x, placement.window) if window_manager else (0, 0, 0, 0)
                            factor, frame = expected_placement(placement.work_area, dpi / 96, extents)
                            self.assertEqual(self.factor_of(placement), factor)
                            self.assertEqual(placement.frame, frame)
                            self.assertEqual(placement.client[2:], scaled(CLIENT, factor))
                            if frame[2] <= placement.work_area[2] and frame[3] <= placement.work_area[3]:
                                self.assertTrue(placement.inside(), placement)
                            self.assert_window_shows_whole(x, placement, factor)
                        desktop.measure(PROGRAM, dpi, window_manager, check=check)


# One class per screen size, so that the three servers run side by side as tests of their own.
class X11At1366Test(OnX11, PlacementChecks):
    screen = SCREENS[0]


class X11At1920Test(OnX11, PlacementChecks):
    screen = SCREENS[1]


class X11At2560Test(OnX11, PlacementChecks):
    screen = SCREENS[2]

    def test_the_frame_stays_on_the_screen_under_openbox_without_a_panel(self):
        # openbox as it ships, with no panel: at factor 2 the frame (its borders an odd number of
        # pixels wide) fills the screen's width to within a few pixels, and the rule moves it left to
        # the right edge, where a frame reckoned in logical pixels reached one pixel past it.
        with X11Screen(*self.screen) as desktop:
            for dpi in (144, 168, 192):
                with self.subTest(dpi=dpi):
                    def check(x, placement):
                        extents = frame_extents(x, placement.window)
                        factor, frame = expected_placement(placement.work_area, dpi / 96, extents)
                        self.assertEqual(factor, 2, (placement, extents))
                        self.assertEqual(self.factor_of(placement), factor)
                        self.assertEqual(placement.frame, frame, extents)
                        self.assertTrue(placement.inside(), placement)
                        self.assert_window_shows_whole(x, placement, factor)
                    desktop.measure(PROGRAM, dpi, True, check=check, with_panel=False)


class WineTest(PlacementChecks):
    """kruhy.exe under Wine: one prefix, shown on one X server per screen size in turn. Wine draws no
    frame of its own; without a window manager only the client area shows, and the frame that the
    program reckons with is the system's, which the test does not see: so the place is checked where
    it can be told, and the factor against the room that a frame of at most 16 columns and 64 rows
    leaves, more than the title bar and borders at any of these scales."""

    captions = SYSTEM_CAPTIONS
    select_all_keys = (("End", ()), ("Home", ("Shift_L",)))
    dialog_tolerance = 16

    def test_the_window_fits_at_every_log_pixels(self):
        require(WINDOWS_PROGRAM)
        with WineScreens() as wine:
            for screen in SCREENS:
                for window_manager in (False, True):
                    for dpi in DPIS:
                        with self.subTest(screen=screen, dpi=dpi, window_manager=window_manager):
                            def check(x, placement):
                                work = placement.work_area
                                factor = self.factor_of(placement)
                                nearest = nearest_factor(dpi / 96)
                                self.assertLessEqual(factor, nearest)
                                larger = factor + 1
                                if factor < nearest:
                                    self.assertTrue(CLIENT[0] * larger + 16 > work[2]
                                                    or CLIENT[1] * larger + 64 > work[3], (factor, work))
                                left, top, width, height = placement.client
                                if CLIENT[1] * factor + 64 <= work[3]:
                                    self.assertTrue(placement.inside(), placement)
                                    self.assertEqual((width, height), scaled(CLIENT, factor))
                                else:
                                    # Too tall, or nearly, for the work area: across within it, and its
                                    # frame's top at most a frame's rows below the work area's top. A window
                                    # manager cuts a window taller than the work area down to fit it.
                                    self.assertTrue(work[0] <= left and left + width <= work[0] + work[2]
                                                    and work[1] <= top <= work[1] + 64, placement)
                                    self.assertLessEqual(height, CLIENT[1] * factor)
                                    if window_manager:
                                        self.assertTrue(placement.inside(), placement)
                                # At a stored place that holds the window with room to spare, it stays.
                                stored = scaled(STORED, factor)
                                if (stored[0] + placement.frame[2] + 16 <= work[0] + work[2]
                                        and stored[1] + placement.frame[3] + 64 <= work[1] + work[3]):
                                    self.assertTrue(stored[0] < left <= stored[0] + 16
                                                    and stored[1] < top <= stored[1] + 64, placement)
                                self.assert_window_shows_whole(x, placement, factor)
                            wine.measure(WINDOWS_PROGRAM, *screen, dpi, window_manager, check=check)


class SwayTest(PlacementChecks):
    """The Linux program as a native Wayland client, floating at its own size. The compositor places
    the window; the program chooses its factor. sway 1.7 gives Qt 6.4 its fractional scale 1.5 as an
    output scale of 2 and draws the window's buffer smaller by three quarters: the program sees an
    output of scale 2 whose logical size is the screen's at 1.5, and chooses its factor by that. At 1.5
    no factor gives exact blocks, so the picture is checked at 2 only."""

    def test_the_window_fits_at_scale_1_5_and_2(self):
        for screen in SCREENS:
            for scale in SWAY_SCALES:
                with self.subTest(screen=screen, scale=scale):
                    def check(sway, node, placement):
                        self.assertTrue(placement.inside(), placement)
                        # The output as the program sees it: scale 2, in its device pixels.
                        work = tuple(round(value * 2 / scale) for value in placement.work_area)
                        factor, _ = expected_placement(work, 2, (0, 0, 0, 0))
                        # A Wayland window's logical size is whole: a width or height that is odd in
                        # device pixels may gain a logical pixel. The compositor shows each logical
                        # pixel at the output's scale.
                        for shown, size in zip(placement.client[2:], CLIENT):
                            logical = size * factor / 2
                            self.assertIn(shown, {round(math.floor(logical) * scale), round(math.ceil(logical) * scale)},
                                          (placement, factor))
                        if scale != 2:
                            return
                        # Along the focus order from "Zmaž" to "Základný obrázok".
                        sway.keys("Tab", "space")
                        left, top, _, _ = sway.client_rect(node)
                        area = tuple(value * factor / scale for value in IMAGE1)

                        def grab():
                            return sway.grab(round(left + area[0]), round(top + area[1]), round(area[2]),
                                             round(area[3]))
                        self.assert_basic_picture_in_blocks(grab, factor)
                    measure_sway(PROGRAM, *screen, scale, APP_ID, check=check)


# Modes that an X server of 2560 x 1440 can switch its screen to, as a laptop's screen does when an
# outer screen takes over: (width, height, the xrandr mode line's clock and timings).
SCREEN_MODES = {(1920, 1080): "173.00 1920 2048 2248 2576 1080 1083 1088 1120",
                (1366, 768): "85.25 1366 1440 1576 1784 768 771 781 798"}


class ScreenChangeTest(PlacementChecks):
    """The screen's size changes while the program runs (RandR, as when a laptop's lid closes on an
    outer screen): the window takes the factor that fits the new size and stays whole on the screen."""

    def switch(self, x, width, height):
        import subprocess
        if (width, height) in SCREEN_MODES:
            name = f"{width}x{height}"
            for command in (["xrandr", "--newmode", name, *SCREEN_MODES[width, height].split()],
                            ["xrandr", "--addmode", "screen", name]):
                subprocess.run(command, env=x.environment(), capture_output=True)
        subprocess.run(["xrandr", "--output", "screen", "--mode", f"{width}x{height}", "--fb", f"{width}x{height}"],
                       env=x.environment(), check=True, capture_output=True)
        wait_for(lambda: x.display.screen().root.get_geometry().width == width or None, what="the new screen size")

    def test_the_window_is_fitted_again_when_the_screen_changes_its_size(self):
        with XServer(2560, 1440, dpi=144) as x:
            app = x.start(PROGRAM)
            self.addCleanup(app.wait)
            self.addCleanup(app.kill)
            form = wait_for(lambda: named_window(x, "Form1"), what="the window")
            place = STORED
            # Each size, and the place and factor that the rule gives from where the window stands:
            # factor 2 fits 2560 x 1440 and 1 the smaller ones; (716, 50) holds 922 x 695 on 1920 x 1080,
            # not on 1366 x 768, where it moves left to (444, 50); back on 2560 x 1440 at factor 2, that
            # place holds it to the last row.
            for run, ((width, height), factor, expected) in enumerate((
                    ((2560, 1440), 2, (716, 50)), ((1920, 1080), 1, (716, 50)), ((1366, 768), 1, (444, 50)),
                    ((2560, 1440), 2, (444, 50)))):
                with self.subTest(screen=(width, height)):
                    if (width, height) != (x.width, x.height) or place != STORED:
                        self.switch(x, width, height)
                    x.width, x.height = width, height
                    client = wait_for(lambda: (lambda g: g if g[2] == CLIENT[0] * factor else None)(
                        steady_geometry(x, form)), what=f"the window at factor {factor}")
                    self.assertEqual(client, (*expected, *scaled(CLIENT, factor)))
                    x.move_pointer(0, 0)
                    picture = x.steady_grab(form)
                    self.assert_captions_clear(picture, factor)
                    x.click_in(form, *scaled(centre(BUTTON2), factor))
                    area = scaled(IMAGE1, factor)
                    # The generator goes on from one run's pictures to the next: each run draws a few
                    # frames before "Zmaž" stops them, fewer than ten on a loaded machine.
                    self.assert_basic_picture_in_blocks(lambda: x.grab(form, *area), factor, frames=10 * (run + 1))
                    x.click_in(form, *scaled(centre(BUTTON1), factor))
                    wait_for(lambda: x.grab(form, *area).all(WHITE), what="the cleared drawing area")
                    place = expected


if __name__ == "__main__":
    unittest.main()
