"""The window at start, its icon, and "Zmaž" in a window made smaller than the drawing area."""

import os
import unittest

from form1 import (BLUE, BUTTON2, CLIENT_SIZE, IMAGE1, POSITION, RED, SURFACE_HEIGHT,
                   SURFACE_WIDTH, TITLE, WHITE, YELLOW, WindowTest, picture_colours)
from xharness import BUILD, Picture

ICON_SIZES = (16, 32, 48, 64, 128, 256)


class StartTest(WindowTest):
    def test_the_window_at_start(self):
        form = self.start()
        self.assertEqual(self.x.geometry(form), (*POSITION, *CLIENT_SIZE))
        self.assertEqual([name for _, name in self.x.windows()], [TITLE])
        # The class is the desktop entry's id, the instance the program file's name.
        self.assertEqual(form.get_wm_class(), ("kruhy", os.environ["KRUHY_APP_ID"]))
        self.wait_for_surface(lambda p: p.all(WHITE), "the white drawing area")   # the first paint
        before = self.x.steady_grab(form)
        self.assertTrue(before.crop(*IMAGE1).all(WHITE))
        # Longer than the pictures' period: nothing moves until a button is activated.
        self.assert_stays(before.crop(*IMAGE1))
        self.assertEqual(self.x.grab(form), before)

    def test_the_window_icon_is_the_basic_picture_in_six_sizes(self):
        form = self.start()
        # The window has its icon as soon as it exists, so a task bar never shows a placeholder for it.
        icons = {icon.width: icon for icon in self.x.icons(form)}
        self.assertEqual(sorted(icons), list(ICON_SIZES))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                built, _ = Picture.load_png(os.path.join(BUILD, "data", "icons", f"{size}.png"))
                self.assertEqual(icons[size], built)


class ClearTest(WindowTest):
    def test_clear_in_a_small_window_clears_only_that_part(self):
        form = self.start()
        self.click(BUTTON2)
        self.wait_for_surface(lambda p: p.rgb(0, 0) == RED, "the picture", region=(0, 0, 1, 1))
        self.x.resize(form, 400, 300)
        self.x.focus(form)
        self.x.key("Tab", ("Shift_L",))          # from "Základný obrázok" back to "Zmaž", out of sight
        self.x.key("space")
        # Input reaches the program after the server's own requests, so see the clearing done before
        # the window grows again: the part of the drawing area in sight turns white.
        self.wait_for_surface(lambda p: p.all(WHITE), "the visible part cleared", region=(0, 0, 374, 284))
        self.x.resize(form, *CLIENT_SIZE)
        # The surface's (0, 0, 400, 300) is cleared, the window's own client rectangle at that time.
        self.wait_for_surface(lambda p: p.rgb(450, 450) == YELLOW and p.crop(0, 0, 400, 300).all(WHITE),
                              "the whole surface shown again, with its corner cleared")
        picture = self.steady_surface()
        self.assertEqual(picture.rgb(400, 299), BLUE)
        self.assertEqual(picture.rgb(399, 300), BLUE)
        for i in range(300, 600, 7):
            self.assertEqual(picture.rgb(0, i), RED)        # the square's outline below the corner
        for i in range(400, 600, 7):
            self.assertEqual(picture.rgb(i, 0), RED)        # and beside it
        self.assertTrue(picture.crop(600, 0, SURFACE_WIDTH - 600, SURFACE_HEIGHT).all(WHITE))
        self.assertEqual(picture.rgb(450, 450), YELLOW)
        # The top right and bottom left circles keep the colours of one and the same frame.
        kept = (picture.rgb(470, 150), picture.rgb(150, 450))
        self.assertIn(kept, [(frame[0], frame[2]) for frame in picture_colours(100, sized=False)])
        self.assertEqual(picture.rgb(399, 150), WHITE)      # the cleared part of the top right circle
        self.assert_stays(picture)    # "Zmaž" stopped the picture


if __name__ == "__main__":
    unittest.main()
