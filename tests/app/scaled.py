"""The window at a whole scale factor: each surface pixel is a block of factor x factor screen pixels.

The checks of the window tests are made in surface pixels; these helpers turn a screen picture back
into one, and tell whether every block was whole.
"""

from PIL import Image, ImageChops

from form1 import YELLOW, ball_path, disc_interior, near
from xharness import Picture, wait_for


def to_image(picture):
    """A Picture as a Pillow image."""
    return Image.frombytes("RGB", (picture.width, picture.height), picture.data, "raw", "BGRX")


def to_picture(image):
    """A Pillow image as a Picture."""
    image = image.convert("RGB")
    return Picture(image.width, image.height, image.tobytes("raw", "BGRX"))


def unscaled(picture, factor):
    """(the picture with each factor x factor block as one pixel, whether every block is one colour)."""
    image = to_image(picture)
    small = image.resize((image.width // factor, image.height // factor), Image.NEAREST)
    again = small.resize(image.size, Image.NEAREST)
    return to_picture(small), ImageChops.difference(again, image).getbbox() is None


def scaled(rect, factor):
    """A rectangle (or a point) of logical pixels in screen pixels."""
    return tuple(value * factor for value in rect)


def ink_box(picture, rect, inset):
    """The smallest (left, top, right, bottom), edges excluded, of the dark pixels (text) in the
    rectangle (left, top, width, height) shrunk by `inset` on each side, relative to that part; None
    when it holds none."""
    left, top, width, height = rect
    part = to_image(picture).crop((left + inset, top + inset, left + width - inset, top + height - inset))
    return part.convert("L").point(lambda v: 255 if v < 100 else 0).getbbox(), part.size


def assert_ball_ticks(test, count=4, size=100):
    """Makes `test` (a window test whose clock runs slowly, with "Snake" activated) see the ball at
    `count` places of its path in order, a steady picture of each, with at most one tick missed
    between two of them; a ball that went elsewhere would not meet its first places at all."""
    path = ball_path(size, 2 * count)
    seen = []

    def next_ticks():
        box = test.steady_surface().bounds(YELLOW)
        tick = next((t for t, place in enumerate(path, start=1) if near(box, disc_interior(*place, size))), None)
        if tick and (not seen or tick > seen[-1]):
            seen.append(tick)
        return len(seen) >= count
    wait_for(next_ticks, timeout=60, what=f"the ball at {count} places of its first {len(path)} ticks")
    test.assertTrue(all(later - earlier <= 2 for earlier, later in zip(seen, seen[1:])), seen)
