"""Each mode's frames as the window shows them: the pictures' colours, shapes and sizes, and the ball."""

import os
import unittest

from form1 import (BLACK, BLUE, BUTTON2, BUTTON3, BUTTON4, CIRCLES, EDIT1, EDIT2, RED, SURFACE_HEIGHT,
                   SURFACE_WIDTH, WHITE, YELLOW, WindowTest, ball_path, disc_interior, near, picture_colours)
from xharness import SLOW_CLOCK_LIBRARY, slow_clock, wait_for


class FrameTest(WindowTest):
    """Checks of what a frame shows; no tests of its own."""

    def assert_square_and_strips(self, picture):
        """The red outline of (0, 0, 600, 600), the blue between the circles, the white strips beyond."""
        for i in range(0, 600, 7):
            for x, y in ((i, 0), (i, 599), (0, i), (599, i)):
                self.assertEqual(picture.rgb(x, y), RED, (x, y))
        for x, y in ((300, 300), (1, 1), (598, 598), (300, 45), (45, 300), (560, 300), (300, 560)):
            self.assertEqual(picture.rgb(x, y), BLUE, (x, y))
        self.assertTrue(picture.crop(600, 0, SURFACE_WIDTH - 600, SURFACE_HEIGHT).all(WHITE))
        self.assertTrue(picture.crop(0, 600, SURFACE_WIDTH, SURFACE_HEIGHT - 600).all(WHITE))

    def assert_inscribed(self, picture, box, outline, outside=None):
        """A curve of the outline colour that touches each side of the box (x1, y1, x2, y2, right and
        bottom exclusive) near the side's middle and goes no further; `outside` is the colour just beyond."""
        x1, y1, x2, y2 = box
        middle_x, middle_y = (x1 + x2 - 1) // 2, (y1 + y2 - 1) // 2
        near_middle = range(-3, 4)
        for side, (x, y, dx, dy) in {"left": (x1, middle_y, -1, 0), "right": (x2 - 1, middle_y, 1, 0),
                                     "top": (middle_x, y1, 0, -1), "bottom": (middle_x, y2 - 1, 0, 1)}.items():
            along = [(x + abs(dy) * i, y + abs(dx) * i) for i in near_middle]
            if not all(0 <= px < picture.width and 0 <= py < picture.height for px, py in along):
                continue    # a side off the surface: cut away
            self.assertIn(outline, [picture.rgb(*p) for p in along], (box, side))
            beyond = [(px + dx, py + dy) for px, py in along]
            beyond = [p for p in beyond if 0 <= p[0] < picture.width and 0 <= p[1] < picture.height]
            self.assertNotIn(outline, [picture.rgb(*p) for p in beyond], (box, side))
            if outside is not None and beyond:
                self.assertEqual(picture.rgb(*beyond[3]), outside, (box, side))

    def assert_circle(self, picture, box, colour):
        """A circle in the box with a red outline, blue around it, and a uniform inside of the colour."""
        x1, y1, x2, y2 = box
        self.assert_inscribed(picture, box, RED, outside=BLUE if x2 < 600 else None)
        inside = (x2 - x1) // 3
        middle_x, middle_y = (x1 + x2 - 1) // 2, (y1 + y2 - 1) // 2
        core = picture.crop(middle_x - inside // 2, middle_y - inside // 2, inside, inside)
        self.assertEqual(core.colours(), {colour}, box)

    def assert_one_of_the_first_basic_pictures(self, picture, frames):
        """One of the first `frames` basic pictures, told by its top right circle's colour: the square and
        strips, and each circle in that picture's colours, the fourth yellow."""
        self.assert_square_and_strips(picture)
        pictures = [colours + [YELLOW] for colours in picture_colours(frames, sized=False)]
        frame = next((colours for colours in pictures if colours[0] == picture.rgb(450, 150)), None)
        self.assertIsNotNone(frame, f"top right circle {picture.rgb(450, 150):06x} is of none of the first pictures")
        for box, colour in zip(CIRCLES, frame):
            self.assert_circle(picture, box, colour)

    def first_frame(self):
        """The first picture, grabbed once the square shows and nothing is half painted."""
        self.wait_for_surface(lambda p: p.rgb(0, 0) == RED, "the square's outline", region=(0, 0, 1, 1))
        return self.steady_surface()


class PictureTest(FrameTest):
    def test_basic_picture_first_and_second_frames(self):
        self.start()
        self.click(BUTTON2)
        first = self.first_frame()
        expected = picture_colours(2, sized=False)
        self.assert_square_and_strips(first)
        for box, colour in zip(CIRCLES, expected[0] + [YELLOW]):
            self.assert_circle(first, box, colour)
        self.assertEqual(first.rgb(450, 150), 0xB7978C)   # known answer: Random(256) gives 140, 151, 183

        self.wait_for_surface(lambda p: p.rgb(0, 0) != 0xB7978C, "the second picture", region=(450, 150, 1, 1))
        second = self.steady_surface()
        for box, colour in zip(CIRCLES, expected[1] + [YELLOW]):
            self.assert_circle(second, box, colour)

    def test_sized_picture_with_a_typed_size(self):
        for size in (150, 250):
            with self.subTest(size=size):
                self.start()
                self.type_into(EDIT2, str(size))
                self.click(BUTTON4)
                picture = self.first_frame()
                colours = picture_colours(1, sized=True)[0]
                for box, colour in zip(CIRCLES[:3], colours):
                    self.assert_circle(picture, box, colour)
                self.assert_circle(picture, (390, 390, 390 + size, 390 + size), colours[3])
                # The circle is drawn whole, also where it reaches past the square.
                if size > 210:
                    self.assertEqual(picture.rgb(605, 390 + (size - 1) // 2), colours[3])
                else:
                    self.assert_square_and_strips(picture)
                self.stop(self.app)


class BallTest(FrameTest):
    @unittest.skipUnless(os.path.exists(SLOW_CLOCK_LIBRARY), "needs libfaketime to watch single ticks")
    def test_first_ball_frame_on_a_fresh_start(self):
        # A clock 100 times slower makes the 10 ms ticks a second apart, so the first frame stays long
        # enough to be read whole.
        self.start(env=slow_clock(100))
        self.click(BUTTON3)
        self.wait_for_surface(lambda p: YELLOW in p.colours(), "the first ball", region=(400, 400, 110, 110))
        picture = self.steady_surface()

        # The old place (390, 390) painted white with a black outline, then the disc at (405, 405).
        self.assertEqual(picture.colours(), {WHITE, BLACK, YELLOW})
        self.assertTrue(near(picture.bounds(YELLOW), disc_interior(405, 405, 100)), picture.bounds(YELLOW))
        self.assertEqual(picture.bounds(BLACK), (390, 390, 504, 504))
        self.assert_inscribed(picture, (405, 405, 505, 505), BLACK, outside=WHITE)
        # What the disc leaves of the white patch at the old place: its outline's left and top ends.
        self.assertIn(BLACK, [picture.rgb(390, y) for y in range(436, 443)])
        self.assertIn(BLACK, [picture.rgb(x, 390) for x in range(436, 443)])
        self.assertTrue(picture.crop(393, 435, 10, 10).all(WHITE))

    @unittest.skipUnless(os.path.exists(SLOW_CLOCK_LIBRARY), "needs libfaketime to watch single ticks")
    def test_the_ball_turns_at_the_bottom_and_the_right_edge(self):
        # With the clock 40 times slower, each tick's frame stands for 400 ms, long enough to be seen in
        # two like screenshots on a busy machine.
        self.start(env=slow_clock(40))
        self.click(BUTTON3)
        path = ball_path(100, 40)       # down and right to Z = 525 (tick 9), then up, to X = 570 (tick 12)
        seen = []

        def next_ticks():
            picture = self.steady_surface()
            box = picture.bounds(YELLOW)
            tick = next((t for t, place in enumerate(path, start=1) if near(box, disc_interior(*place, 100))), None)
            if tick and (not seen or tick > seen[-1]):
                seen.append(tick)
            return seen and seen[-1] >= 16
        wait_for(next_ticks, timeout=60, what="the ball's first 16 ticks on its path")
        # Each tick's place, seen in order with at most one missed in between (a busy machine), is the
        # path's; a ball that went elsewhere meets the path again only by chance, far later.
        self.assertLessEqual(seen[0], 2, seen)
        self.assertTrue(all(later - earlier <= 2 for earlier, later in zip(seen, seen[1:])), seen)

    def trail_colours(self, picture):
        """The colours right of the square, where only the ball's trail is ever drawn."""
        return picture.crop(600, 0, SURFACE_WIDTH - 600, SURFACE_HEIGHT).colours()

    def test_size_place_and_ring_colour(self):
        for after_picture, ring in ((False, BLACK), (True, RED)):
            with self.subTest(after_picture=after_picture):
                self.start()
                if after_picture:   # the sized picture, whose circles are not yellow, unlike the ball
                    self.click(BUTTON4)
                    self.wait_for_surface(lambda p: p.rgb(0, 0) == RED, "a picture", region=(0, 0, 1, 1))
                self.type_into(EDIT1, "80")
                self.click(BUTTON3)
                place, _ = self.wait_for_ball(80)     # 80 pixels across, at one of its places
                # The trail crosses into the strip right of the square, in the pen's colour alone.
                self.wait_for_surface(lambda p: ring in self.trail_colours(p), "the trail in the strip")
                _, picture = self.wait_for_ball(80, away_from=place)
                self.assertEqual(self.trail_colours(picture) - {WHITE, YELLOW}, {ring})
                self.stop(self.app)


if __name__ == "__main__":
    unittest.main()
