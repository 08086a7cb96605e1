"""The window on a HiDPI X11 desktop (Xft.dpi 192 on a 3840 x 2160 screen): twice as large, each
surface pixel an exact 2 x 2 block; and at the fractional factors of Xft.dpi 120 and 144, rounded to 1
and 2, fonts that follow the window's whole factor, so that no caption is cut."""

import os
import unittest

from dialog_test import README_PICTURE
from form1 import (BUTTON1, BUTTON2, BUTTON3, BUTTON4, CLIENT_SIZE, DIALOG_TITLE, EDIT1, EDIT2, IMAGE1, POSITION,
                   SURFACE_HEIGHT, SURFACE_WIDTH, TITLE, WHITE, WindowTest, centre, text_line_tops)
import frames_test
from scaled import assert_ball_ticks, ink_box, scaled, unscaled
from xharness import SLOW_CLOCK_LIBRARY, Picture, XServer, slow_clock, wait_for

APP_ID = os.environ["KRUHY_APP_ID"]
SCREEN = (3840, 2160)

# The labels' stored places; each sizes itself to its two lines, and has no frame.
LABEL1 = (736, 288, 128, 40)
LABEL2 = (733, 157, 128, 40)
# Each control with text, and where its text must stay clear of, in logical pixels from its edges:
# a button's or an entry's frame is inside it, and a label's text starts at its very corner, so the
# part of the window around it is searched.
CAPTIONS = {"Button1": (BUTTON1, 3), "Button2": (BUTTON2, 3), "Button3": (BUTTON3, 3), "Button4": (BUTTON4, 3),
            "Edit1": (EDIT1, 3), "Edit2": (EDIT2, 3), "Label1": (LABEL1, -4), "Label2": (LABEL2, -4)}


class AtScale(WindowTest):
    """The window tests' helpers on a server whose resources give the scale factor DPI / 96."""

    DPI = 192
    FACTOR = 2

    def setUp(self):
        self.x = XServer(*SCREEN, dpi=self.DPI).__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)

    def click(self, control):
        self.x.click_in(self.form, *scaled(centre(control), self.FACTOR))

    def surface(self, left=0, top=0, width=SURFACE_WIDTH, height=SURFACE_HEIGHT):
        """A part of the drawing area in surface pixels: each block's top left screen pixel."""
        rect = scaled((IMAGE1[0] + left, IMAGE1[1] + top, width, height), self.FACTOR)
        return unscaled(self.x.grab(self.form, *rect), self.FACTOR)[0]

    def steady_surface(self):
        """The drawing area once two grabs agree, checked to show each surface pixel as a whole block."""
        picture, whole = unscaled(self.x.steady_grab(self.form, *scaled(IMAGE1, self.FACTOR)), self.FACTOR)
        self.assertTrue(whole, f"a surface pixel is not an exact {self.FACTOR} x {self.FACTOR} block")
        return picture


class Scale2WindowTest(AtScale, frames_test.FrameTest):
    def test_the_window_and_its_white_surface_at_scale_2(self):
        form = self.start()
        # The stored place and size are in logical pixels too.
        self.assertEqual(self.x.geometry(form), scaled((*POSITION, *CLIENT_SIZE), 2))
        self.assertEqual(form.get_wm_class(), ("kruhy", APP_ID))
        self.wait_for_surface(lambda p: p.all(WHITE), "the white drawing area")
        self.assertTrue(self.steady_surface().all(WHITE))

    # The first and second basic pictures, with their colours at their surface pixels.
    test_basic_picture_at_scale_2 = frames_test.PictureTest.test_basic_picture_first_and_second_frames

    @unittest.skipUnless(os.path.exists(SLOW_CLOCK_LIBRARY), "needs libfaketime to watch single ticks")
    def test_ball_ticks_at_scale_2(self):
        # With the clock 100 times slower, each tick's frame stands for a second.
        self.start(env=slow_clock(100))
        self.click(BUTTON3)
        assert_ball_ticks(self)

    def test_a_short_report_is_twice_its_size_at_scale_1(self):
        # The README's picture of the report about "abc" is the dialog at scale 1.
        expected, _ = Picture.load_png(README_PICTURE)
        self.start()
        self.type_into(EDIT1, "abc")
        self.click(BUTTON3)
        dialog = self.x.window(DIALOG_TITLE)
        self.x.move_pointer(0, 0)
        rect = self.x.geometry(dialog)
        self.assertEqual(rect[2:], (2 * expected.width, 2 * expected.height))

        # Its three lines of text and its buttons' row all show, the empty line between the message and
        # the next one included: no line is cut off or scrolled away.
        def shown_lines():
            tops = text_line_tops(self.x.grab_screen(*rect))
            return tops if len(tops) == 4 else None

        tops = wait_for(shown_lines, what="the dialog's text and buttons")
        line = tops[2] - tops[1]
        self.assertAlmostEqual(tops[1] - tops[0], 2 * line, delta=line / 3, msg=tops)


class FractionalScaleTest(unittest.TestCase):
    """A fractional factor gives the window, fonts included, of the whole factor it rounds to."""

    def window_at(self, dpi, env=None):
        """The client area's size and a steady picture of it, at Xft.dpi `dpi` (None: unset)."""
        with XServer(*SCREEN, dpi=dpi) as x:
            app = x.start(env=env)
            try:
                form = x.window(TITLE)
                # A point of the drawing area at either factor.
                wait_for(lambda: x.grab(form, 60, 40, 1, 1).all(WHITE), what="the first paint")
                x.move_pointer(0, 0)
                return x.geometry(form)[2:], x.steady_grab(form)
            finally:
                app.kill()
                app.wait()

    def test_fractional_factors_round_to_whole_ones_with_their_fonts(self):
        one = self.window_at(None)
        two = self.window_at(192)
        self.assertEqual(one[0], CLIENT_SIZE)
        self.assertEqual(two[0], scaled(CLIENT_SIZE, 2))
        # The user's own QT_SCALE_FACTOR=2 on a screen of 96 dpi is the same as the desktop's scale 2.
        for dpi, env, whole in ((120, None, one), (144, None, two), (None, {"QT_SCALE_FACTOR": "2"}, two)):
            with self.subTest(dpi=dpi, env=env):
                size, picture = self.window_at(dpi, env)
                self.assertEqual(size, whole[0])
                # Pixel for pixel the window at the whole factor: text neither larger nor smaller.
                self.assertEqual(picture, whole[1])
        # At factor 2 every caption is whole: as wide as twice its width at factor 1, give or take
        # the glyphs' hinting, and clear of its control's edges.
        for name, (rect, inset) in CAPTIONS.items():
            with self.subTest(caption=name):
                small, _ = ink_box(one[1], rect, inset)
                large, inside = ink_box(two[1], scaled(rect, 2), 2 * inset)
                self.assertIsNotNone(large)
                width, height = small[2] - small[0], small[3] - small[1]
                self.assertLess(abs(large[2] - large[0] - 2 * width), 2 + width // 10, (small, large))
                self.assertLess(abs(large[3] - large[1] - 2 * height), 2 + height // 10, (small, large))
                self.assertTrue(0 < large[0] and 0 < large[1] and large[2] < inside[0] and large[3] < inside[1],
                                f"{name}'s caption touches its control's edge: {large} in {inside}")


if __name__ == "__main__":
    unittest.main()
