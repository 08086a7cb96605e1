"""Very long texts pasted into an entry of the real window, on a large and on a small screen.

The window is driven from the keyboard along its Tab order, since on a 1024 x 768 screen its stored
place (925, 125) leaves the entries off the screen. The report must fit the screen whole, show the end
of its text once scrolled there, give its whole text to a screen reader and to the clipboard, and
close on a mouse click on OK, or end the program on one on Cancel.

The end of the text is recognised by its last line, "Press Cancel to kill the program.", which must
look exactly as in the report of a short text: both lines start at the left edge of the dialog's text.
"""

import subprocess
import unittest

import atspi
from form1 import TITLE, text_line_tops
from xharness import XServer, wait_for

BUS = None
DIALOG_TITLE = "kruhy"
SCREENS = ((1920, 1080), (1024, 768))
LENGTHS = (5000, 50000)
BLOCK = "a1b2c3d4e5"
REPORT_LINES = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."
# The columns of a dialog that hold the start of its lines of text, right of the icon: the last line's
# "Press Cancel to kill the", short of where the text cursor stands once the text's end is reached.
TEXT_COLUMNS = (60, 210)


def setUpModule():
    global BUS
    BUS = atspi.AccessibilityBus().__enter__()


def tearDownModule():
    BUS.__exit__(None, None, None)


def find_rows(picture, band):
    """The first row of the picture at which the band (a picture as wide) shows exactly; None if nowhere."""
    row_bytes = band.width * 4
    rows = [band.data[y * row_bytes:(y + 1) * row_bytes] for y in range(band.height)]
    mine = [picture.data[y * row_bytes:(y + 1) * row_bytes] for y in range(picture.height)]
    for top in range(picture.height - band.height + 1):
        if all(mine[top + i] == rows[i] for i in range(band.height)):
            return top
    return None


class LongTextTest(unittest.TestCase):
    def start(self, screen):
        self.x = XServer(*screen).__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.app = self.x.start(env=BUS.environment())
        self.addCleanup(self.stop)
        self.form = self.x.window(TITLE)
        self.accessible = atspi.application(self.app.pid)
        self.entry = wait_for(lambda: next((e for e in atspi.find(self.accessible, "text")
                                            if e.name.endswith("(Snake)")), None), what="the entry of Snake")

    def stop(self):
        if self.app.poll() is None:
            self.app.kill()
        self.app.wait()

    def keys(self, *names):
        for name in names:
            self.x.key(name)

    def dialog_picture(self):
        dialog = self.x.window(DIALOG_TITLE)
        geometry = self.x.geometry(dialog)
        wait_for(lambda: len(text_line_tops(self.x.grab_screen(*geometry))) >= 4, what="the painted dialog")
        return dialog, geometry, self.x.steady_grab(dialog)

    def last_line_of_a_short_report(self):
        """Reports "x" from the entry above "Snake", reached with Tab, and returns the columns of the
        report's last line; Return closes the report."""
        self.x.focus(self.form)
        self.keys("Tab", "Tab")                        # "Základný obrázok", then the entry
        wait_for(lambda: atspi.has_state(self.entry, "STATE_FOCUSED"), what="the focus on the entry")
        self.x.type("x")
        self.keys("Tab", "space")                      # "Snake"
        _, _, picture = self.dialog_picture()
        tops = text_line_tops(picture)
        pitch = tops[2] - tops[1]
        left, right = TEXT_COLUMNS
        band = picture.crop(left, tops[2] - 2, right - left, pitch)
        self.keys("Return")
        self.x.wait_gone(DIALOG_TITLE)
        return band

    def paste(self, text):
        """Pastes the text into the entry that has the focus, from a clipboard owned by xclip."""
        clipboard = self.x.display.intern_atom("CLIPBOARD")
        owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.x.environment())
        self.addCleanup(lambda: (owner.kill(), owner.wait()))
        owner.stdin.write(text.encode())
        owner.stdin.close()
        wait_for(lambda: self.x.display.get_selection_owner(clipboard), what="xclip to own the clipboard")
        self.x.key("v", ("Control_L",))
        wait_for(lambda: self.entry.queryText().characterCount == len(text), what="the pasted text in the entry")

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.x.environment(),
                              capture_output=True, timeout=20).stdout.decode()

    def check(self, screen, length):
        self.start(screen)
        last_line = self.last_line_of_a_short_report()
        text = (BLOCK * (length // len(BLOCK) + 1))[:length]
        report = '"' + text + '" is an invalid integer.' + REPORT_LINES

        self.x.focus(self.form)
        self.x.key("Tab", ("Shift_L",))                # from "Snake" back to the entry
        wait_for(lambda: atspi.has_state(self.entry, "STATE_FOCUSED"), what="the focus on the entry")
        self.paste(text)
        self.keys("Tab", "space")                      # "Snake"
        dialog, geometry, _ = self.dialog_picture()
        left, top, width, height = geometry
        self.assertTrue(left >= 0 and top >= 0 and left + width <= screen[0] and top + height <= screen[1],
                        f"the dialog at {geometry} reaches past the screen")

        # A screen reader reads the whole text.
        alert = atspi.wait_for_one(self.accessible, "alert", DIALOG_TITLE)
        self.assertEqual(atspi.text(atspi.wait_for_one(alert, "text")), report)

        # A text whose end is out of view has a scroll bar that the mouse can use.
        columns = (TEXT_COLUMNS[0], 0, TEXT_COLUMNS[1] - TEXT_COLUMNS[0], height)
        if find_rows(self.x.grab(dialog, *columns), last_line) is None:
            bars = atspi.find(alert, "scroll bar")
            self.assertTrue(any(atspi.has_state(bar, "STATE_SHOWING") for bar in bars),
                            "the end of the text is out of view, and no scroll bar shows")

        # From OK back to the text; its end, with the report's last line just above the buttons.
        self.x.focus(dialog)
        self.x.key("Tab", ("Shift_L",))
        self.x.key("End", ("Control_L",))

        def end_shown():
            picture = self.x.grab(dialog, *columns)
            row = find_rows(picture, last_line)
            return (row, picture) if row is not None else None
        row, picture = wait_for(end_shown, what="the report's last line")
        self.assertGreater(row, height // 2, "the last line is not at the bottom of the text")
        # Above it, past "Press OK" and the empty line, the last line of the message itself.
        pitch = last_line.height
        message_end = picture.crop(0, row - 3 * pitch, picture.width, pitch)
        self.assertGreater(len(message_end.colours()), 2, "no text on the message's last line")

        # The whole text can be copied with the keyboard.
        self.x.key("a", ("Control_L",))
        self.x.key("c", ("Control_L",))
        wait_for(lambda: self.clipboard() == report, what="the report's text on the clipboard")

        # OK with the mouse, where the screen reader says it is: the program goes on, the entry unchanged.
        ok = atspi.wait_for_one(alert, "push button", "OK")
        x, y, w, h = atspi.extents(ok)
        self.assertTrue(0 <= x and x + w <= screen[0] and 0 <= y and y + h <= screen[1])
        self.x.click(x + w // 2, y + h // 2)
        self.x.wait_gone(DIALOG_TITLE)
        self.assertIsNone(self.app.poll(), "OK ended the program")
        self.assertEqual(self.entry.queryText().characterCount, length)

        # The same report again, from "Snake" that has the focus back; Cancel with the mouse ends the program.
        self.x.focus(self.form)
        self.keys("space")
        self.dialog_picture()
        cancel = atspi.wait_for_one(atspi.wait_for_one(self.accessible, "alert", DIALOG_TITLE), "push button", "Cancel")
        x, y, w, h = atspi.extents(cancel)
        self.assertTrue(0 <= x and x + w <= screen[0] and 0 <= y and y + h <= screen[1])
        self.x.click(x + w // 2, y + h // 2)
        self.assertEqual(self.app.wait(timeout=20), 0)

    def test_long_texts_on_a_large_and_a_small_screen(self):
        for screen in SCREENS:
            for length in LENGTHS:
                with self.subTest(screen=screen, length=length):
                    try:
                        self.check(screen, length)
                    finally:
                        self.doCleanups()


if __name__ == "__main__":
    unittest.main()
