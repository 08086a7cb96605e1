"""The real program as a native Wayland client of a headless sway, at scale 1 and 2, driven along its
Tab order: the window and its app_id, the basic picture, the ball, the error dialog, the exit status,
and the window moved to a screen of another scale while it runs."""

import os
import unittest

from form1 import (BUTTON2, CLIENT_SIZE, IMAGE1, SURFACE_HEIGHT, SURFACE_WIDTH, TITLE, WHITE, YELLOW,
                   ball_path, disc_interior, near)
import frames_test
from scaled import unscaled
from wayland import Sway
from xharness import TIMEOUT, wait_for

APP_ID = os.environ["KRUHY_APP_ID"]
DIALOG_TITLE = "kruhy"


class WaylandTest(frames_test.FrameTest):
    """Each test gets its own compositor; the window tests' checks of frames, in surface pixels."""

    SCREEN = (1920, 1080)
    SCALE = 1

    def setUp(self):
        self.scale = self.SCALE
        self.sway = Sway(*self.SCREEN, scale=self.SCALE, floating=APP_ID).__enter__()
        self.addCleanup(self.sway.__exit__, None, None, None)

    def start(self, env=None):
        self.app = self.sway.start(env=env)
        self.addCleanup(self.stop, self.app)
        self.form = self.sway.window(TITLE)
        self.wait_for_surface(lambda p: p.all(WHITE), "the white drawing area")
        return self.form

    def stop(self, app):
        if app.poll() is None:
            app.kill()
            app.wait()
        self.sway.wait_gone(TITLE)

    def image_rect(self):
        """The drawing area's place on the output, in logical pixels."""
        left, top, _, _ = self.sway.client_rect(self.form)
        return left + IMAGE1[0], top + IMAGE1[1], IMAGE1[2], IMAGE1[3]

    def surface(self, left=0, top=0, width=SURFACE_WIDTH, height=SURFACE_HEIGHT):
        x, y, _, _ = self.image_rect()
        return unscaled(self.sway.grab(x + left, y + top, width, height), self.scale)[0]

    def steady_surface(self):
        """The drawing area once two grabs agree, checked to show each surface pixel as a whole block."""
        scale = self.scale
        picture, whole = unscaled(self.sway.steady_grab(*self.image_rect()), scale)
        self.assertTrue(whole, f"a surface pixel is not an exact {scale} x {scale} block")
        return picture

    def start_basic_picture(self):
        self.sway.keys("Tab", "space")            # from "Zmaž" to "Základný obrázok"
        self.assert_one_of_the_first_basic_pictures(self.first_frame(), 60)


class WaylandWindowTest(WaylandTest):
    def test_the_window_appears_and_closing_it_ends_with_status_0(self):
        form = self.start()
        self.assertEqual((form["name"], form["app_id"], form["shell"]), (TITLE, APP_ID, "xdg_shell"))
        self.assertEqual(self.sway.client_rect(form)[2:], CLIENT_SIZE)
        self.sway.close(form)
        self.assertEqual(self.app.wait(TIMEOUT), 0)

    def test_basic_picture_then_the_ball(self):
        self.start()
        self.start_basic_picture()
        self.sway.keys("Tab", "Tab", "space")     # by the entry above it to "Snake"
        self.wait_for_ball(100)

    def test_error_dialog_ok_goes_on_cancel_ends_with_status_0(self):
        self.start()
        self.sway.keys("Tab", "Tab")              # to the entry above "Snake"
        self.sway.select_all()
        self.sway.keys(text="abc")
        self.sway.keys("Tab", "space")
        dialog = self.sway.window(DIALOG_TITLE)
        self.assertEqual(dialog["app_id"], APP_ID)
        self.sway.keys("Return")                  # OK, the default button
        self.sway.wait_gone(DIALOG_TITLE)
        self.assertIsNone(self.app.poll())
        self.sway.keys("space")                   # "Snake" has the focus again
        self.sway.window(DIALOG_TITLE)
        self.sway.keys("Escape")                  # Cancel
        self.assertEqual(self.app.wait(TIMEOUT), 0)

class WaylandScale2Test(WaylandTest):
    SCREEN = (3840, 2160)
    SCALE = 2

    def test_the_basic_picture_at_scale_2(self):
        form = self.start()
        self.assertEqual(self.sway.client_rect(form)[2:], CLIENT_SIZE)
        self.start_basic_picture()

    def test_ball_ticks_at_scale_2(self):
        self.start()
        self.sway.keys("Tab", "Tab", "Tab", "space")   # by "Základný obrázok" and the entry to "Snake"
        # The compositor shows whole frames only, so every grab shows one tick: the ball at one of
        # the places of its path, each surface pixel a whole block.
        places = {place: disc_interior(*place, 100) for place in ball_path(100, 5000)}
        seen = set()

        def three_places():
            picture, whole = unscaled(self.sway.grab(*self.image_rect()), self.scale)
            self.assertTrue(whole, "a surface pixel is not an exact 2 x 2 block")
            box = picture.bounds(YELLOW)
            seen.update(place for place, inside in places.items() if near(box, inside))
            return len(seen) >= 3
        wait_for(three_places, what="the ball at three places of its path")


class WaylandScaleChangeTest(WaylandTest):
    def test_moved_to_a_screen_of_scale_2_and_back_the_window_is_laid_out_again(self):
        self.start()
        self.start_basic_picture()
        second = self.sway.add_output(3840, 2160, self.SCREEN[0], scale=2)
        for output, scale in ((second, 2), ("HEADLESS-1", 1)):
            with self.subTest(output=output):
                place = self.sway.client_rect(self.form)[:2]
                self.sway.move_to_output(self.form, output)
                self.form = wait_for(lambda: next((w for w in self.sway.windows() if w["name"] == TITLE
                                                   and self.sway.client_rect(w)[:2] != place), None),
                                     what=f"the window on {output}")
                self.scale = scale
                # The window keeps its logical size; the surface shows whole, in blocks of the new scale.
                self.assertEqual(self.sway.client_rect(self.form)[2:], CLIENT_SIZE)
                self.assert_one_of_the_first_basic_pictures(self.steady_surface(), 60)
                if scale > 1:
                    # The captions are drawn anew at the screen's resolution, not enlarged: finer
                    # than the blocks of the surface.
                    left, top, _, _ = self.sway.client_rect(self.form)
                    caption = self.sway.grab(left + BUTTON2[0], top + BUTTON2[1], *BUTTON2[2:])
                    self.assertFalse(unscaled(caption, scale)[1], "the captions are enlarged, not drawn anew")

if __name__ == "__main__":
    unittest.main()
