"""The program's window as the window tests see it: where its controls are, and what it draws.

The expected pictures are worked out here from the drawing rules alone (the generator's reference
algorithm, the ball's steps), never read from the program, so a test compares two independent answers.
"""

import time
import unittest

from xharness import XServer, wait_for

TITLE = "Form1"
# The error dialog's title: the program's file name.
DIALOG_TITLE = "kruhy"
POSITION = (925, 125)
CLIENT_SIZE = (922, 695)

# Client-area rectangles (left, top, width, height) of the drawing area and the controls.
IMAGE1 = (26, 16, 670, 632)
BUTTON1 = (720, 32, 135, 50)      # "Zmaž"
BUTTON2 = (720, 96, 132, 48)      # "Základný obrázok"
EDIT1 = (736, 336, 123, 28)       # above "Snake"
BUTTON3 = (739, 368, 111, 33)     # "Snake"
EDIT2 = (733, 207, 123, 28)       # above "Veľkosť"
BUTTON4 = (729, 239, 130, 43)     # "Veľkosť"

SURFACE_WIDTH, SURFACE_HEIGHT = IMAGE1[2], IMAGE1[3]

WHITE, BLACK, RED, BLUE, YELLOW = 0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF, 0xFFFF00

# The circles' boxes (x1, y1, x2, y2) in drawing order: top right, top left, bottom left, bottom right.
CIRCLES = ((390, 90, 510, 210), (90, 90, 210, 210), (90, 390, 210, 510), (390, 390, 510, 510))


def centre(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


def mt19937(seed=0):
    """The Mersenne Twister MT19937 (init_genrand, then tempered 32-bit outputs), written out here rather
    than taken from a library: the expected colours must not come from the C++ library the program uses."""
    state = [seed]
    for i in range(1, 624):
        state.append((1812433253 * (state[-1] ^ state[-1] >> 30) + i) & 0xFFFFFFFF)
    while True:
        for i in range(624):
            y = (state[i] & 0x80000000) | (state[(i + 1) % 624] & 0x7FFFFFFF)
            state[i] = state[(i + 397) % 624] ^ y >> 1 ^ (0x9908B0DF if y & 1 else 0)
        for y in state:
            y ^= y >> 11
            y ^= y << 7 & 0x9D2C5680
            y ^= y << 15 & 0xEFC60000
            yield y ^ y >> 18


def picture_colours(frames, sized):
    """The random circle colours (0xRRGGBB) of the first `frames` frames of a fresh run: one list per
    frame, top right, top left, bottom left, and for the sized picture also bottom right."""
    numbers = (output >> 24 for output in mt19937(0))     # Random(256): the output's top eight bits
    result = []
    for _ in range(frames):
        colours = []
        for _ in range(4 if sized else 3):
            blue, green, red = next(numbers), next(numbers), next(numbers)
            colours.append(red << 16 | green << 8 | blue)
        result.append(colours)
    return result


def ball_path(n, ticks, width=SURFACE_WIDTH, height=SURFACE_HEIGHT):
    """The ball's box corner (X, Z) after each of the first `ticks` ticks after "Snake"."""
    x = z = 390
    dx = dz = 15
    path = []
    for _ in range(ticks):
        x, z = x + dx, z + dz
        path.append((x, z))
        if x > width - n - 10:
            dx = -15
        if x < 0:
            dx = 15
        if z > height - n - 10:
            dz = -15
        if z < 0:
            dz = 15
    return path


def disc_interior(x, z, n):
    """Where the yellow inside of a disc of diameter n at (x, z) shows on the surface: the box less its
    one-pixel outline, cut at the surface's edges, as (left, top, right, bottom) with edges included."""
    return (max(x + 1, 0), max(z + 1, 0), min(x + n - 2, SURFACE_WIDTH - 1), min(z + n - 2, SURFACE_HEIGHT - 1))


def near(box, expected, tolerance=1):
    """Whether two boxes agree edge by edge within `tolerance` pixels (an outline's exact pixels are free)."""
    return box is not None and all(abs(a - b) <= tolerance for a, b in zip(box, expected))


def text_line_tops(picture):
    """The top rows of the lines of text in a picture of a dialog: bands of rows with dark pixels right of
    the icon (in the left fifth), where a band of a few rows just below a line is its descenders."""
    dark = [any(sum(picture.rgb(x, y) >> s & 0xFF for s in (0, 8, 16)) < 200
                for x in range(picture.width // 5, picture.width))
            for y in range(picture.height)]
    bands, start = [], None
    for y, row in enumerate(dark + [False]):
        if row and start is None:
            start = y
        elif not row and start is not None:
            bands.append((start, y))
            start = None
    return [first for first, end in bands if end - first >= 5]


class WindowTest(unittest.TestCase):
    """Each test gets its own X server; start() runs the program on it and returns its window."""

    def setUp(self):
        self.x = XServer().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)

    def start(self, env=None):
        self.app = self.x.start(env=env)
        self.addCleanup(self.stop, self.app)
        self.form = self.x.window(TITLE)
        return self.form

    def stop(self, app):
        """Ends the program if it still runs, and waits until its window has gone from the server."""
        if app.poll() is None:
            app.kill()
            app.wait()
        self.x.wait_gone(TITLE)

    def click(self, control):
        self.x.click_in(self.form, *centre(control))

    def type_into(self, entry, text):
        """Replaces an entry's text by typing, as a person would: click, select all, type."""
        self.click(entry)
        self.x.focus(self.form)
        self.x.key("a", ("Control_L",))
        self.x.type(text)

    def surface(self, left=0, top=0, width=SURFACE_WIDTH, height=SURFACE_HEIGHT):
        """The drawing area, or a part of it given in surface pixels, as the window shows it."""
        return self.x.grab(self.form, IMAGE1[0] + left, IMAGE1[1] + top, width, height)

    def steady_surface(self):
        """The drawing area once two grabs in a row agree: no paint was half done."""
        return self.x.steady_grab(self.form, *IMAGE1)

    def wait_for_surface(self, predicate, what, region=None):
        """Grabs the drawing area (or a region of it) until predicate(picture) holds; returns the picture."""
        def check():
            picture = self.surface(*(region or ()))
            return picture if predicate(picture) else None
        return wait_for(check, what=what)

    def assert_stays(self, picture, seconds=1.5):
        """Fails if the drawing area shows anything but `picture` within `seconds`, by default longer than
        the pictures' period: proof that nothing runs takes a wait of fixed length."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertEqual(self.surface(), picture, "the drawing area changed")
            time.sleep(0.05)

    def wait_for_ball(self, n, away_from=None, ticks=5000):
        """Waits for a grab that shows the ball's yellow inside at one of the places that its first
        `ticks` ticks reach, other than `away_from`; returns (place, picture), place being (X, Z).
        A grab taken during a paint may show half a frame; such a grab matches no place and is passed over."""
        places = {place: disc_interior(*place, n) for place in ball_path(n, ticks)}
        places.pop(away_from, None)

        def check():
            picture = self.surface()
            box = picture.bounds(YELLOW)
            place = next((place for place, inside in places.items() if near(box, inside)), None)
            return (place, picture) if place else None
        return wait_for(check, what=f"the ball of size {n} at one of its places")
