#!/usr/bin/python3
"""Takes the README's picture of the Windows build, kruhy.exe, under Wine on a private X server: its
window with the first basic picture, the state that one click on "Základný obrázok" always reaches.

Usage: screenshot_windows.py <output file>
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app"))

from form1 import BUTTON2, IMAGE1, RED, TITLE, centre, picture_colours  # noqa: E402
from wine import WINDOWS_PROGRAM, Wine, require  # noqa: E402
from xharness import wait_for  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    require(WINDOWS_PROGRAM)
    with Wine() as session:
        app = session.start()
        try:
            form = session.window(TITLE)
            session.click_in(form, *centre(BUTTON2))
            # The first picture: its top right circle has the first frame's colour.
            first = picture_colours(1, sized=False)[0][0]
            wait_for(lambda: session.grab(form, IMAGE1[0], IMAGE1[1], 1, 1).rgb(0, 0) == RED
                     and session.grab(form, IMAGE1[0] + 450, IMAGE1[1] + 150, 1, 1).rgb(0, 0) == first,
                     what="the first basic picture")
            session.move_pointer(0, 0)        # no control shown as hovered
            session.steady_grab(form).save_png(sys.argv[1])
        finally:
            app.kill()
            app.wait()


if __name__ == "__main__":
    main()
