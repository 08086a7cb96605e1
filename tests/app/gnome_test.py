"""The real program on a headless GNOME Shell 43, as a native Wayland client driven over AT-SPI: the first
basic picture, the error dialog over the window and Cancel's exit status, the captions at the interface
fonts that the desktop sets, and one application on the accessibility bus.

The expected pictures and caption widths come from form1.py's model and from the font files rendered by
Pillow, never from the program.
"""

import os
import sys
import unittest

from PIL import ImageFont

import atspi
from desktop_session import DIALOG_TITLE, DesktopTest
from form1 import BUTTON1, BUTTON2, BUTTON3, BUTTON4, CIRCLES, TITLE, YELLOW, picture_colours
from gnome import GnomeShell
from scaled import to_image
from theme_test import background_and_text, ink_box, inside
from xharness import slow_clock

CAPTIONS = ((BUTTON1, "Zmaž"), (BUTTON2, "Základný obrázok"), (BUTTON3, "Snake"), (BUTTON4, "Veľkosť"))
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CANTARELL = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"
# The interface fonts that the tests set, with their files and sizes in points of 96/72 pixels: GNOME's
# own size and the sizes around it in the font that a GNOME without Cantarell falls back to, and GNOME's
# own family.
FONTS = (("DejaVu Sans 10", DEJAVU, 10), ("DejaVu Sans 11", DEJAVU, 11), ("DejaVu Sans 12", DEJAVU, 12),
         ("Cantarell 12", CANTARELL, 12))
LONGEST = "Základný obrázok"


def ink_width(font_file, text, pixels):
    """The width of a text's ink in a font at a pixel size, as FreeType renders it."""
    left, _, right, _ = ImageFont.truetype(font_file, pixels).getbbox(text)
    return right - left


class GnomeTest(DesktopTest):
    """One shell for the whole class, since it takes seconds to start; each test starts the program."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = GnomeShell().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.__exit__(None, None, None)

    def setUp(self):
        # GNOME's own interface font, unless a test sets another before it starts the program.
        self.desktop.set_interface_font("Cantarell 11")

    def test_the_window_shows_the_first_basic_picture_exactly(self):
        # The first picture holds for a second of the program's clock, slowed down here so that the
        # screenshots, which take a while each, find it still there.
        self.start(env=slow_clock(10))
        origin = self.client_origin()
        expected = picture_colours(1, sized=False)[0]
        first = self.drawing_area(self.desktop.steady_screenshot(), origin)
        self.assertEqual(first.rgb(450, 150), expected[0], "not the first picture")
        self.assert_square_and_strips(first)
        for box, colour in zip(CIRCLES, expected + [YELLOW]):
            self.assert_circle(first, box, colour)

    def test_the_dialog_opens_over_the_window_and_cancel_ends_with_status_0(self):
        self.start()
        window, box, screen, alert = self.open_dialog()
        folder = os.environ.get("KRUHY_SCREENSHOT_DIR")
        if folder:
            # The window with its title bar and the dialog, with a margin of the desktop around them.
            margin = 40
            area = (max(0, min(box[0], window[0]) - margin), max(0, min(box[1], window[1] - 40) - margin),
                    min(screen.width, max(box[2], window[0] + window[2]) + margin),
                    min(screen.height, max(box[3], window[1] + window[3]) + margin))
            to_image(screen).crop(area).save(os.path.join(folder, "dialog-gnome.png"))
        self.assert_centred_over(box, window)
        atspi.press(atspi.wait_for_one(alert, "push button", "Cancel"))
        self.assertEqual(self.app.wait(timeout=20), 0)

    def test_captions_stay_clear_of_their_buttons_edges_at_the_desktops_fonts(self):
        for font, font_file, points in FONTS:
            with self.subTest(font):
                self.desktop.set_interface_font(font)
                self.start()
                origin = self.client_origin()
                screen = self.desktop.steady_screenshot()
                widths = {}
                for rect, caption in CAPTIONS:
                    interior = inside((origin[0] + rect[0], origin[1] + rect[1], rect[2], rect[3]), 3)
                    picture = screen.crop(*interior)
                    box = ink_box(picture, background_and_text(picture)[0])
                    self.assertIsNotNone(box, f"{caption}: no caption")
                    left, top, right, bottom = box
                    self.assertTrue(left > 0 and top > 0 and right < interior[2] - 1 and bottom < interior[3] - 1,
                                    f"{font}: the caption {caption!r}'s ink {box} reaches the edge of {interior}")
                    widths[caption] = right - left + 1
                # The family is the desktop's, at a size no larger than the desktop's: the longest
                # caption is as wide as in that family at one of the pixel sizes up to the desktop's.
                desired = round(points * 96 / 72)
                measured = widths[LONGEST]
                size = min(range(8, desired + 1), key=lambda s: abs(ink_width(font_file, LONGEST, s) - measured))
                self.assertAlmostEqual(measured, ink_width(font_file, LONGEST, size), delta=3)
                if points == 10:
                    self.assertEqual(size, desired, "a font whose captions fit is made smaller")
                print(f"{font}: captions at {size} px (the desktop's size is {desired} px)", file=sys.stderr)
                self.app.kill()
                self.app.wait()

    def test_the_program_is_one_application_on_the_accessibility_bus(self):
        self.start()
        desktop = atspi._pyatspi().Registry.getDesktop(0)
        mine = []
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            try:
                if application is not None and application.get_process_id() == self.app.pid:
                    mine.append((application.name, application.childCount))
            except Exception:   # an application that went away meanwhile
                continue
        self.assertEqual(len(mine), 1, f"the process is listed as {mine}")
        self.assertEqual(mine[0][0], DIALOG_TITLE)
        self.assertGreater(mine[0][1], 0, "the application has no windows")
        windows = atspi.find(self.accessible, "frame", TITLE) + atspi.find(self.accessible, "window", TITLE)
        self.assertEqual(len(windows), 1)


if __name__ == "__main__":
    unittest.main()
