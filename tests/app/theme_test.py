"""The program under Qt's GTK platform theme, which GNOME and Xfce users get: the error dialog's
buttons and default button, a dark palette, and the theme's larger font.

Readability is measured from the screenshot's pixels: the contrast of each caption's and entry text's
colour with its background, as WCAG 2 defines it, must be at least 4.5 : 1. The captions' expected
widths come from the same font file rendered by Pillow, not from the program.
"""

import unittest

from PIL import ImageFont

from form1 import (BUTTON1, BUTTON2, BUTTON3, BUTTON4, CIRCLES, EDIT1, EDIT2, IMAGE1, WHITE, YELLOW, picture_colours,
                   text_line_tops)
from frames_test import FrameTest
from xharness import wait_for

DIALOG_TITLE = "kruhy"
GTK = {"QT_QPA_PLATFORMTHEME": "gtk3"}
DARK = dict(GTK, GTK_THEME="Adwaita:dark")

# The two labels, each from its place to just above its entry (a label sizes itself to its text).
LABEL1 = (736, 288, 180, EDIT1[1] - 288)
LABEL2 = (733, 157, 180, EDIT2[1] - 157)
LABEL_LINES = ("Zvoľ veľkosť kruhu,", "ale maximálne 210.")
CAPTIONS = ((BUTTON1, "Zmaž"), (BUTTON2, "Základný obrázok"), (BUTTON3, "Snake"), (BUTTON4, "Veľkosť"))

# GTK's default font is "Sans 10": fontconfig's Sans (DejaVu Sans here) at 10 points of 1/96 inch.
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_PIXELS = 13


def luminance(rgb):
    """WCAG 2 relative luminance of a 0xRRGGBB colour."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(rgb >> shift & 0xFF) for shift in (16, 8, 0))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """WCAG 2 contrast ratio of two colours, from 1 to 21."""
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def background_and_text(picture):
    """The region's most frequent colour, taken as its background, and the colour that differs most
    from it, which is the text's colour where a glyph's stem covers whole pixels."""
    counts = {}
    for y in range(picture.height):
        for x in range(picture.width):
            rgb = picture.rgb(x, y)
            counts[rgb] = counts.get(rgb, 0) + 1
    background = max(counts, key=counts.get)
    return background, max(counts, key=lambda colour: contrast(colour, background))


def ink_box(picture, background):
    """(left, top, right, bottom) of the pixels that stand out from the background, edges included."""
    ink = [(x, y) for y in range(picture.height) for x in range(picture.width)
           if contrast(picture.rgb(x, y), background) >= 2]
    if not ink:
        return None
    xs, ys = [x for x, _ in ink], [y for _, y in ink]
    return min(xs), min(ys), max(xs), max(ys)


def inside(rect, inset):
    left, top, width, height = rect
    return left + inset, top + inset, width - 2 * inset, height - 2 * inset


class ThemeTest(FrameTest):
    def painted_window(self):
        """The window once its first paint is done: the drawing area white and a caption on "Zmaž"."""
        def painted():
            window = self.x.grab(self.form)
            caption = window.crop(*inside(BUTTON1, 3))
            done = window.crop(*IMAGE1).all(WHITE) and ink_box(caption, background_and_text(caption)[0])
            return window if done else None
        wait_for(painted, what="the window's first paint")
        return self.x.steady_grab(self.form)

    def open_dialog(self):
        """Reports a text that is no number; returns the dialog once its text and buttons show."""
        self.type_into(EDIT1, "abc")
        self.click(BUTTON3)
        dialog = self.x.window(DIALOG_TITLE)
        rect = self.x.geometry(dialog)
        wait_for(lambda: len(text_line_tops(self.x.grab_screen(*rect))) == 4, what="the painted dialog")
        return dialog, rect

    def button_centres(self, rect):
        """The centres of the dialog's buttons, left to right: the clusters of dark columns in the row
        of their captions, the lowest band of dark rows."""
        picture = self.x.grab_screen(*rect)
        background = picture.rgb(2, picture.height - 2)
        tops = text_line_tops(picture)
        row = picture.crop(0, tops[-1], picture.width, picture.height - tops[-1] - 4)
        dark = [any(contrast(row.rgb(x, y), background) >= 3 for y in range(row.height)) for x in range(row.width)]
        clusters, start, gap = [], None, 0
        for x, d in enumerate(dark + [False] * 12):
            if d:
                start, gap = (x if start is None else start), 0
                end = x
            elif start is not None:
                gap += 1
                if gap >= 12:
                    clusters.append((start, end))
                    start = None
        return [(rect[0] + (a + b) // 2, rect[1] + tops[-1] + row.height // 2) for a, b in clusters]

    def test_the_dialog_keeps_ok_first_and_ok_as_default_button(self):
        self.start(env=GTK)
        self.click(BUTTON2)
        # The left button goes on: it is OK.
        dialog, rect = self.open_dialog()
        centres = self.button_centres(rect)
        self.assertEqual(len(centres), 2, centres)
        self.x.click(*centres[0])
        self.x.wait_gone(DIALOG_TITLE)
        self.assertIsNone(self.app.poll(), "the left button ended the program")
        # Return with the focus away from the buttons is the default button's: OK again.
        dialog, rect = self.open_dialog()
        self.x.focus(dialog)
        self.x.key("Tab", ("Shift_L",))
        self.x.key("Return")
        self.x.wait_gone(DIALOG_TITLE)
        self.assertIsNone(self.app.poll(), "Return ended the program")
        # The right button is Cancel.
        dialog, rect = self.open_dialog()
        self.x.click(*self.button_centres(rect)[1])
        self.assertEqual(self.app.wait(timeout=20), 0)

    def test_a_dark_palette_keeps_the_pictures_and_every_text_readable(self):
        self.start(env=DARK)
        window = self.painted_window()
        self.assertLess(luminance(window.rgb(5, 5)), 0.1, "the window does not follow the dark palette")
        for rect, what in [*CAPTIONS, (EDIT1, "Edit1"), (EDIT2, "Edit2"), (LABEL1, "Label1"), (LABEL2, "Label2")]:
            with self.subTest(what):
                background, text = background_and_text(window.crop(*inside(rect, 4)))
                self.assertGreaterEqual(contrast(background, text), 4.5,
                                        f"{what}: text {text:06x} on {background:06x}")
        self.click(BUTTON2)
        first = self.first_frame()
        self.assert_square_and_strips(first)
        for box, colour in zip(CIRCLES, picture_colours(1, sized=False)[0] + [YELLOW]):
            self.assert_circle(first, box, colour)
        # The error dialog's message, right of its icon and above its buttons, reads as well.
        self.type_into(EDIT1, "abc")
        self.click(BUTTON3)
        rect = self.x.geometry(self.x.window(DIALOG_TITLE))

        # Painted once its corners show the window colour of the palette, as the main window's do.
        window_colour = window.rgb(5, 5)

        def message():
            picture = self.x.grab_screen(*rect)
            corners = {picture.rgb(x, y) for x in (1, picture.width - 2) for y in (1, picture.height - 2)}
            if corners != {window_colour}:
                return None
            return background_and_text(picture.crop(picture.width // 5, 4, picture.width * 4 // 5 - 4,
                                                    picture.height // 2))
        background, text = wait_for(message, what="the painted dialog")
        self.assertLess(luminance(background), 0.1, "the dialog does not follow the dark palette")
        self.assertGreaterEqual(contrast(background, text), 4.5, f"dialog: text {text:06x} on {background:06x}")

    def test_the_themes_larger_font_cuts_no_caption(self):
        self.start(env=GTK)
        window = self.painted_window()
        font = ImageFont.truetype(FONT_FILE, FONT_PIXELS)
        for rect, caption in CAPTIONS:
            with self.subTest(caption):
                # Inside the frame, the caption's ink keeps clear of the edges and is as wide as the
                # whole caption in the theme's font: a caption cut at the button's edge would touch it
                # or be narrower, and one in Qt's own smaller font falls short of that width too.
                interior = inside(rect, 3)
                picture = window.crop(*interior)
                box = ink_box(picture, background_and_text(picture)[0])
                self.assertIsNotNone(box)
                left, top, right, bottom = box
                self.assertTrue(left > 0 and top > 0 and right < interior[2] - 1 and bottom < interior[3] - 1,
                                f"the caption's ink {box} reaches the edge of {interior}")
                expected = font.getbbox(caption)[2] - font.getbbox(caption)[0]
                self.assertAlmostEqual(right - left + 1, expected, delta=expected * 0.05 + 2)
        for rect, name in ((LABEL1, "Label1"), (LABEL2, "Label2")):
            with self.subTest(name):
                picture = window.crop(*rect)
                left, top, right, bottom = ink_box(picture, background_and_text(picture)[0])
                expected = max(font.getbbox(line)[2] - font.getbbox(line)[0] for line in LABEL_LINES)
                self.assertAlmostEqual(right - left + 1, expected, delta=expected * 0.05 + 2)
                self.assertLess(bottom, rect[3] - 1, "the label reaches the entry below it")
                background = background_and_text(picture)[0]
                rows = [any(contrast(picture.rgb(x, y), background) >= 2 for x in range(picture.width))
                        for y in range(picture.height)]
                lines = sum(1 for y in range(1, len(rows)) if rows[y] and not rows[y - 1]) + rows[0]
                self.assertEqual(lines, 2, "the label does not show its two lines")


if __name__ == "__main__":
    unittest.main()
