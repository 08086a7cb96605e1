"""The real program as an X11 client of KWin 5.27's Xwayland at 150 %, with Plasma's "legacy applications
apply scaling themselves" ([Xwayland] Scale=1.5 in kwinrc, Xft.dpi 144), on an output of 1920 x 1080
screen pixels: the error dialog, opened again and again with busy loops on every core, has its text and
buttons painted within half a second of the click each time, and KWin shows them.

What the dialog shows is read in two places. The X server's pixmap of KWin's frame around the dialog
holds what the program painted, which Xwayland hands KWin; a dialog painted late there is the
program's fault. KWin's own screenshot is what the user sees; a dialog painted in the pixmap but still
unpainted in a screenshot taken after it is KWin's (or Xwayland's) part, and the test says which it saw.
The dialog is known by its look, not by a picture of it: the red error icon, its three lines of text
and, in the row below, two buttons, OK and Cancel.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

from desktop_session import DIALOG_TITLE
from form1 import BUTTON3, CLIENT_SIZE, EDIT1, TITLE, centre, text_line_tops
from kwin import KWin
from placement import steady_geometry
from scaled import to_picture
from xharness import TIMEOUT, wait_for
from xwayland import XwaylandScreen

SCALE = 1.5
SCREEN = (1920, 1080)
OPENINGS = 8
# The bound on the paint, from the click that opens the dialog.
PAINT_BOUND = 0.5
# KWin shows what Xwayland hands it at its next frame, and a screenshot takes about a second under the
# busy loops: one asked for this long after the paint that still shows no dialog is no frame late.
KWIN_GRACE = 3.0
# The busy loops take every core that the desktop leaves idle, at the lowest priority, as a machine's
# batch work does: they delay the program and KWin as a busy machine does, without taking the cores
# from them, so that the bound is one on their own work (and other tests running meanwhile keep theirs).
BUSY_LOOP = "import os\nos.nice(19)\nwhile True:\n    pass\n"


def is_dark(rgb):
    return sum(rgb >> shift & 0xFF for shift in (0, 8, 16)) < 200


def is_red(rgb):
    return rgb >> 16 & 0xFF > 180 and rgb >> 8 & 0xFF < 90 and rgb & 0xFF < 90


def dark_runs(picture, top, bottom, left):
    """The runs of columns from `left` on that hold a dark pixel between rows `top` and `bottom`, as (first,
    last) pairs; runs closer than a letter's gap are one."""
    columns = [x for x in range(left, picture.width)
               if any(is_dark(picture.rgb(x, y)) for y in range(top, min(bottom, picture.height)))]
    runs = []
    for x in columns:
        if runs and x - runs[-1][1] <= 12:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return [tuple(run) for run in runs]


def dialog_painted(picture):
    """Whether a picture of the dialog's client area shows it painted: the red icon on the left, three lines
    of text right of it, and below them a row with two labels apart, the buttons'."""
    left_part = picture.crop(0, 0, picture.width // 5, picture.height)
    if sum(1 for y in range(0, left_part.height, 2) for x in range(0, left_part.width, 2)
           if is_red(left_part.rgb(x, y))) < 10:
        return False
    tops = text_line_tops(picture)
    if len(tops) != 4:
        return False
    return len(dark_runs(picture, tops[3], tops[3] + 12, picture.width // 5)) == 2


class KWinXwaylandDialogTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kwin = KWin(round(SCREEN[0] / SCALE), round(SCREEN[1] / SCALE), scale=SCALE,
                        xwayland_scale=SCALE).__enter__()
        try:
            cls.x = XwaylandScreen(cls.kwin, dpi=round(96 * SCALE)).__enter__()
        except BaseException:
            cls.kwin.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.x.__exit__(None, None, None)
        cls.kwin.__exit__(None, None, None)

    def start_busy_loops(self):
        for _ in range(os.cpu_count() or 1):
            loop = subprocess.Popen([sys.executable, "-c", BUSY_LOOP])
            self.addCleanup(self.stop, loop)

    def stop(self, process):
        if process.poll() is None:
            process.kill()
        process.wait()

    def on_kwins_screen(self, rect):
        """The part of KWin's screen, in its output's own pixels (those of the X server), at `rect`."""
        with tempfile.TemporaryDirectory(prefix="kruhy-shot-") as folder:
            path = os.path.join(folder, "screen.png")
            self.kwin.save_screenshot(path)
            with Image.open(path) as image:
                return to_picture(image.crop((rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3])))

    def open_and_measure(self, form, opening):
        """Opens the dialog with a click on "Snake"; returns the seconds from the click to its paint in the
        pixmap and to the first screenshot of KWin's that shows it painted, with the dialog's window."""
        left, top, _, _ = self.x.geometry(form)
        clicked = time.monotonic()
        self.x.click(left + centre(BUTTON3)[0], top + centre(BUTTON3)[1])
        dialog = self.x.window(DIALOG_TITLE, timeout=TIMEOUT)
        mapped = time.monotonic() - clicked
        wait_for(lambda: dialog_painted(self.x.grab(dialog)), timeout=TIMEOUT, interval=0.005,
                 what=f"the dialog's text and buttons in its window (opening {opening})")
        painted = time.monotonic() - clicked
        self.assertLessEqual(painted, PAINT_BOUND,
                             f"the program painted the dialog's text and buttons {painted:.2f} s after the click, "
                             f"its window shown by KWin at {mapped:.2f} s (opening {opening})")
        rect = self.x.geometry(dialog)
        while True:
            asked = time.monotonic() - clicked
            if dialog_painted(self.on_kwins_screen(rect)):
                return painted, time.monotonic() - clicked, dialog
            if asked - painted >= KWIN_GRACE:
                self.fail(f"the dialog was painted in its window {painted:.2f} s after the click, and Xwayland held "
                          f"it so, but KWin's screen still showed it unpainted {asked:.2f} s after the click "
                          f"(opening {opening}): KWin's or Xwayland's side")

    def test_the_dialog_is_painted_within_half_a_second_each_time_it_opens_under_load(self):
        app = self.x.start()
        self.addCleanup(self.stop, app)
        form = self.x.window(TITLE, timeout=TIMEOUT)
        # KWin sizes the window and the program places it again once it is framed: the clicks wait until
        # it stands still. The rule's factor: 2 would not fit the work area, so 1; KWin keeps the size a
        # whole number of its own pixels, a pixel off either way.
        left, top, width, height = steady_geometry(self.x, form)
        self.assertTrue(abs(width - CLIENT_SIZE[0]) <= 1 and abs(height - CLIENT_SIZE[1]) <= 1,
                        f"the window's client area is {width} x {height}, not that of factor 1")
        self.x.click(left + centre(EDIT1)[0], top + centre(EDIT1)[1])
        # The keys go to the window with the focus, which KWin may not have given it yet.
        self.x.focus(form)
        self.x.key("a", ("Control_L",))
        self.x.type("abc")
        # The first opening also loads what every dialog needs (its style's icons, the text area's fonts),
        # which is no part of the paint: it comes before the load, unmeasured.
        self.x.click(left + centre(BUTTON3)[0], top + centre(BUTTON3)[1])
        dialog = self.x.window(DIALOG_TITLE, timeout=TIMEOUT)
        wait_for(lambda: dialog_painted(self.x.grab(dialog)), what="the first dialog's text and buttons")
        self.close(dialog)
        self.start_busy_loops()
        times = []
        for opening in range(1, OPENINGS + 1):
            painted, shown, dialog = self.open_and_measure(form, opening)
            times.append((painted, shown))
            if opening == 1:
                self.assert_over_the_window_and_whole(dialog, form)
            self.close(dialog)
        print("seconds from the click to the paint in the window, and to KWin's screenshot that shows it: "
              + ", ".join(f"{painted:.2f}/{shown:.2f}" for painted, shown in times))
        self.assertIsNone(app.poll())

    def close(self, dialog):
        """Answers the dialog with Return, OK, and waits until it has gone."""
        self.x.focus(dialog)
        self.x.key("Return")
        self.x.wait_gone(DIALOG_TITLE)

    def assert_over_the_window_and_whole(self, dialog, form):
        """The dialog's frame within the screen, which has no panel here, and its centre over the window."""
        frame = self.x.frame(dialog).get_geometry()
        self.assertTrue(0 <= frame.x and 0 <= frame.y and frame.x + frame.width <= SCREEN[0]
                        and frame.y + frame.height <= SCREEN[1], f"the dialog's frame {frame._data} leaves the screen")
        left, top, width, height = self.x.geometry(dialog)
        window = self.x.geometry(form)
        centre_x, centre_y = left + width / 2, top + height / 2
        self.assertTrue(window[0] <= centre_x < window[0] + window[2] and window[1] <= centre_y < window[1] + window[3],
                        f"the dialog's centre ({centre_x}, {centre_y}) is outside the window {window}")


if __name__ == "__main__":
    unittest.main()
