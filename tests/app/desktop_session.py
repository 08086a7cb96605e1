"""What the tests on a whole desktop (GNOME Shell, KWin) share: the program started on the desktop and
driven over AT-SPI, its window found on the screen from the pixels, and the error dialog found as the
part of the screen that it changes.

The window's place is found from the basic picture's red square, the drawing area's top left 600 x 600
pixels; a Wayland client does not know its own place, so its accessible objects cannot tell it.
"""

from PIL import ImageChops

import atspi
from form1 import CLIENT_SIZE, IMAGE1, RED, SURFACE_HEIGHT, SURFACE_WIDTH, WHITE
from frames_test import FrameTest
from scaled import to_image, to_picture
from xharness import wait_for

DIALOG_TITLE = "kruhy"
# The side of the squares in which the dialog's changes are gathered into one region.
CELL = 8
# The height above the client area that the window's title bar may take.
TITLE_BAR = 60


def changed_regions(before, after):
    """The regions of the screen that differ between two screenshots, as (cells, (left, top, right,
    bottom)) pairs with edges included, largest first; the pixels are gathered in CELL x CELL squares,
    and squares that touch at a side make one region."""
    difference = ImageChops.difference(to_image(before), to_image(after)).convert("L")
    mask = difference.point(lambda value: 255 if value else 0).reduce(CELL)
    width, height = mask.size
    changed = {(x, y) for y in range(height) for x in range(width) if mask.getpixel((x, y))}
    regions = []
    while changed:
        stack = [changed.pop()]
        cells = []
        while stack:
            x, y = stack.pop()
            cells.append((x, y))
            for neighbour in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if neighbour in changed:
                    changed.remove(neighbour)
                    stack.append(neighbour)
        xs, ys = [x for x, _ in cells], [y for _, y in cells]
        regions.append((len(cells), (min(xs) * CELL, min(ys) * CELL, max(xs) * CELL + CELL - 1,
                                     max(ys) * CELL + CELL - 1)))
    return sorted(regions, reverse=True)


class DesktopTest(FrameTest):
    """A test class whose `desktop` (a GnomeShell or a KWin, started once for the class) runs the program."""

    def start(self, env=None):
        self.app = self.desktop.start(env=env)
        self.addCleanup(self.stop, self.app)
        self.accessible = atspi.application(self.app.pid)
        atspi.wait_for_one(self.accessible, "push button", "Zmaž", what="the window's buttons")
        return self.accessible

    def stop(self, app):
        if app.poll() is None:
            app.kill()
            app.wait()

    def press(self, caption):
        atspi.press(atspi.wait_for_one(self.accessible, "push button", caption))

    def set_entries(self, text):
        for entry in atspi.find(self.accessible, "text"):
            entry.queryEditableText().setTextContents(text)

    def client_origin(self):
        """Where the window's client area lies on the screen. Presses "Základný obrázok"."""
        self.press("Základný obrázok")

        def square():
            box = self.desktop.screenshot().bounds(RED)
            return box if box and (box[2] - box[0], box[3] - box[1]) == (599, 599) else None
        left, top, _, _ = wait_for(square, what="the basic picture's square")
        return left - IMAGE1[0], top - IMAGE1[1]

    def drawing_area(self, screen, origin):
        return screen.crop(origin[0] + IMAGE1[0], origin[1] + IMAGE1[1], SURFACE_WIDTH, SURFACE_HEIGHT)

    def open_dialog(self):
        """Clears the drawing, so that nothing moves, then reports a text that is no number. Returns the
        window's client area (left, top, width, height), the dialog's box on the screen (left, top,
        right, bottom, edges included), the screenshot with the dialog, and the dialog's accessible."""
        origin = self.client_origin()
        self.press("Zmaž")
        self.set_entries("abc")
        window = (*origin, *CLIENT_SIZE)
        wait_for(lambda: self.drawing_area(self.desktop.screenshot(), origin).all(WHITE), what="the cleared area")
        before = self.desktop.steady_screenshot()
        self.press("Snake")
        alert = atspi.wait_for_one(self.accessible, "alert", DIALOG_TITLE, what="the error dialog")
        atspi.wait_for_one(alert, "push button", "Cancel")

        # The window's title bar changes as the window gives the focus to the dialog: it is left out,
        # so that the largest region of change is the dialog's.
        def shown():
            screen = self.desktop.steady_screenshot()
            title_bar = to_image(before).crop((window[0] - CELL, window[1] - TITLE_BAR,
                                               window[0] + window[2] + CELL, window[1]))
            image = to_image(screen)
            image.paste(title_bar, (window[0] - CELL, window[1] - TITLE_BAR))
            regions = changed_regions(before, to_picture(image))
            return (screen, regions[0][1]) if regions and regions[0][0] > 100 else None
        screen, box = wait_for(shown, what="the dialog on the screen")
        return window, box, screen, alert

    def assert_centred_over(self, box, window):
        left, top, right, bottom = box
        centre = ((left + right) / 2, (top + bottom) / 2)
        inside = window[0] <= centre[0] < window[0] + window[2] and window[1] <= centre[1] < window[1] + window[3]
        self.assertTrue(inside, f"the dialog {box} is centred at {centre}, outside the window {window}")
        self.assertLess(right - left, window[2] // 2, f"the dialog {box} is not one small dialog")

