#!/usr/bin/python3
"""Renders the README's pictures from the real program on a private X server.

Usage: screenshots.py <build folder> <output folder>

Each picture is taken at a state that the same clicks always reach, so running this again gives the
same files: the window at start, the first basic picture, the first sized picture with 150 typed in,
the ball after a fixed number of ticks, the error dialog, and the first basic picture at scale 2
(a 3840 x 2160 screen with Xft.dpi 192).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app"))

if len(sys.argv) != 3:
    sys.exit(__doc__)
os.environ["KRUHY_BUILD"] = os.path.abspath(sys.argv[1])
OUT = sys.argv[2]

import xharness  # noqa: E402  (reads KRUHY_BUILD when imported)
from form1 import (BUTTON2, BUTTON3, BUTTON4, DIALOG_TITLE, EDIT1, EDIT2, IMAGE1, RED, TITLE, WHITE,  # noqa: E402
                   YELLOW, ball_path, centre, disc_interior, near, picture_colours, text_line_tops)

# The ball's picture: its trail after this many ticks, when it has turned at the bottom, the right
# and the top edge. A clock 20 times slower leaves 200 ms between two ticks to take the picture in.
BALL_TICKS = 50
BALL_SIZE = 100
SLOWER = 20


class Session:
    """One run of the program on its own X server, at a whole scale factor."""

    def __init__(self, env=None, factor=1):
        self.factor = factor
        screen = (1920 * factor, 1080 * factor)
        self.x = xharness.XServer(*screen, dpi=96 * factor if factor > 1 else None).__enter__()
        self.app = self.x.start(env=env)
        self.form = self.x.window(TITLE)

    def close(self):
        self.app.kill()
        self.app.wait()
        self.x.__exit__(None, None, None)

    def click(self, control):
        self.x.click_in(self.form, *(self.factor * c for c in centre(control)))

    def type_into(self, entry, text):
        self.click(entry)
        self.x.focus(self.form)
        self.x.key("a", ("Control_L",))
        self.x.type(text)

    def park_pointer(self):
        """Moves the pointer off the window, so that no control is shown as hovered."""
        self.x.move_pointer(0, 0)

    def surface_pixel(self, x, y):
        return self.x.grab(self.form, self.factor * (IMAGE1[0] + x), self.factor * (IMAGE1[1] + y), 1, 1).rgb(0, 0)

    def window_picture(self):
        return self.x.steady_grab(self.form)


class Late(Exception):
    """The program got past the state to be pictured before the picture was taken."""


def save(picture, name):
    path = os.path.join(OUT, name)
    picture.save_png(path)
    print("wrote", path)


def start():
    session = Session()
    try:
        session.park_pointer()
        # The window is on the screen a little before its first paint.
        xharness.wait_for(lambda: session.x.grab(session.form, *IMAGE1).all(WHITE), what="the first paint")
        save(session.window_picture(), "start.png")
    finally:
        session.close()


def first_picture(button, name, sized, factor=1):
    """The window with the first frame of a picture; the circles' colours tell the frame."""
    session = Session(factor=factor)
    try:
        if sized:
            session.type_into(EDIT2, "150")
        session.click(button)
        session.park_pointer()
        xharness.wait_for(lambda: session.surface_pixel(0, 0) == RED, what="the first picture")
        picture = session.window_picture()
        top_right = picture_colours(1, sized)[0][0]
        if picture.rgb(factor * (IMAGE1[0] + 450), factor * (IMAGE1[1] + 150)) != top_right:
            raise Late(name)
        save(picture, name)
    finally:
        session.close()


def basic():
    first_picture(BUTTON2, "basic.png", sized=False)


def sized():
    first_picture(BUTTON4, "sized.png", sized=True)


def basic_scale2():
    first_picture(BUTTON2, "basic-scale2.png", sized=False, factor=2)


def ball():
    """The window when the ball has made BALL_TICKS steps; the ball's place in a picture tells its tick."""
    places = ball_path(BALL_SIZE, BALL_TICKS + 1)
    wanted = disc_interior(*places[BALL_TICKS - 1], BALL_SIZE)
    passed = [disc_interior(*place, BALL_SIZE) for place in places[BALL_TICKS:]]
    session = Session(env=xharness.slow_clock(SLOWER))
    try:
        session.click(BUTTON3)
        session.park_pointer()

        def at_tick():
            picture = session.window_picture()
            box = picture.crop(*IMAGE1).bounds(YELLOW)
            if any(near(box, inside, 0) for inside in passed):
                raise Late("ball.png")
            return picture if near(box, wanted, 0) else None
        save(xharness.wait_for(at_tick, timeout=BALL_TICKS * SLOWER / 100 + 60, what="the ball's tick"), "ball.png")
    finally:
        session.close()


def dialog():
    """The error dialog as the screen shows it, with the ball running behind it."""
    session = Session()
    try:
        session.click(BUTTON3)
        session.type_into(EDIT1, "abc")
        session.click(BUTTON3)
        window = session.x.window(DIALOG_TITLE)
        session.park_pointer()
        rect = session.x.geometry(window)

        def painted():
            # Two grabs alike, showing the three lines with text and the buttons: the paint is done.
            first, second = session.x.grab_screen(*rect), session.x.grab_screen(*rect)
            return first if first == second and len(text_line_tops(first)) == 4 else None
        save(xharness.wait_for(painted, what="the painted dialog"), "dialog.png")
    finally:
        session.close()


def take(shot, tries=3):
    """Takes a picture, again if the program was too quick for it (a very busy machine)."""
    for _ in range(tries - 1):
        try:
            return shot()
        except Late as late:
            print(f"{late} was taken too late; taking it again")
    return shot()


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for shot in (start, basic, sized, ball, dialog, basic_scale2):
        take(shot)
