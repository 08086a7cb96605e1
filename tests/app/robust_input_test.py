"""Bad input through the real window: texts typed or pasted into the entries while the ball runs.

Each text must come back in the error dialog exactly as it was entered, shown literally and whole, in a
dialog that fits on the screen and whose OK button the mouse can reach; after OK the ball runs on and
the entries still hold what the user had put there.

The dialog's text cannot be read from outside the program, so it is weighed: the dark pixels of the
dialog's text, less those of the dialog for an empty entry, are the glyphs that the entry's text adds.
The entry draws its text in the same font, so the text seen in the entry must weigh the same in the
dialog: a text cut at the dialog's edge weighs less, and markup taken as such loses its tags.
"""

import threading
import time
import unittest

from Xlib import X, XK, Xatom
from Xlib import display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

from form1 import BUTTON3, BUTTON4, DIALOG_TITLE, EDIT1, EDIT2, IMAGE1, TITLE, centre
from xharness import PROGRAM, Picture, XServer, wait_for

SCREEN = (1920, 1080)

# A text of a thousand characters without a blank, which no dialog is wide enough to show on one line.
BLOCK = "a1b2c3d4e5"
LONG_TEXT = BLOCK * 100


def dark_pixels_per_row(picture):
    """For each row of the picture, how many of its pixels are dark: glyphs, not backgrounds or frames."""
    counts = []
    row_bytes = picture.width * 4
    for y in range(picture.height):
        row = picture.data[y * row_bytes:(y + 1) * row_bytes]
        counts.append(sum(1 for b, g, r in zip(row[0::4], row[1::4], row[2::4]) if b < 128 and g < 128 and r < 128))
    return counts


def bands(counts):
    """The runs of rows that hold dark pixels, as (first, end) pairs."""
    found, start = [], None
    for y, count in enumerate(counts + [0]):
        if count and start is None:
            start = y
        elif not count and start is not None:
            found.append((start, y))
            start = None
    return found


class ClipboardOwner:
    """Holds the CLIPBOARD selection with a text, as an editor does after Copy, on a connection of its own
    that answers the program's requests while the test goes on."""

    def __init__(self, server, text):
        self.display = xdisplay.Display(server.name)
        self.text = text.encode()
        self.window = self.display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.selection = self.display.intern_atom("CLIPBOARD")
        self.targets = self.display.intern_atom("TARGETS")
        self.utf8 = self.display.intern_atom("UTF8_STRING")
        self.window.set_selection_owner(self.selection, X.CurrentTime)
        self.display.sync()
        self.served = 0
        self.stopping = False
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.stopping:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.SelectionRequest:
                    self.answer(event)
            time.sleep(0.005)

    def answer(self, request):
        prop = request.property or request.target
        if request.target == self.targets:
            request.requestor.change_property(prop, Xatom.ATOM, 32, [self.targets, self.utf8, Xatom.STRING])
        elif request.target in (self.utf8, Xatom.STRING):
            request.requestor.change_property(prop, request.target, 8, self.text)
            self.served += 1
        else:
            prop = X.NONE
        request.requestor.send_event(xevent.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=prop))
        self.display.flush()

    def close(self):
        self.stopping = True
        self.thread.join()
        self.display.close()


class RobustInputTest(unittest.TestCase):
    def setUp(self):
        self.x = XServer(*SCREEN).__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.app = self.x.start(PROGRAM)
        self.addCleanup(self.stop)
        self.form = self.x.window(TITLE)
        self.origin = self.x.geometry(self.form)[:2]
        self.click(BUTTON3)                       # the ball runs through every case
        self.wait_for_the_ball()
        self.requestor = self.x.display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        # What each entry should hold: the layout's text until a case enters another.
        self.entries = {EDIT1: "100", EDIT2: "100"}

    def stop(self):
        if self.app.poll() is None:
            self.app.kill()
        self.app.wait()

    # Input

    def click(self, control):
        self.x.click_in(self.form, *centre(control))

    def press(self, code, shift=False):
        d = self.x.display
        shift_code = d.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
        if shift:
            xtest.fake_input(d, X.KeyPress, shift_code)
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        if shift:
            xtest.fake_input(d, X.KeyRelease, shift_code)
        d.sync()

    def type_text(self, text):
        """Types each character with its own keysym, as a keyboard of that language would; a character
        that the server's keyboard lacks gets a spare key for the moment it is typed."""
        d = self.x.display
        for ch in text:
            # Latin-1 characters are their own keysyms; the others have the Unicode keysyms.
            keysym = ord(ch) if 0x20 <= ord(ch) <= 0x7E or 0xA0 <= ord(ch) <= 0xFF else 0x1000000 + ord(ch)
            keys = sorted((index, code) for code, index in d.keysym_to_keycodes(keysym) if index < 2)
            if keys:
                index, code = keys[0]
                self.press(code, shift=index == 1)
            else:
                self.type_on_spare_key(keysym)

    def type_on_spare_key(self, keysym):
        d = self.x.display
        first = d.display.info.min_keycode
        mapping = d.get_keyboard_mapping(first, d.display.info.max_keycode - first + 1)
        spare = max(first + i for i, syms in enumerate(mapping) if not any(syms))
        d.change_keyboard_mapping(spare, [[keysym] * len(mapping[0])])
        d.sync()
        time.sleep(0.05)                          # the program learns the new keyboard first
        self.press(spare)
        time.sleep(0.05)
        d.change_keyboard_mapping(spare, [[X.NoSymbol] * len(mapping[0])])
        d.sync()

    def paste(self, text):
        owner = ClipboardOwner(self.x, text)
        try:
            self.x.key("v", ("Control_L",))
            wait_for(lambda: owner.served, what="the program to ask for the clipboard")
            time.sleep(0.1)
        finally:
            owner.close()

    def enter(self, entry, text, how):
        """Replaces the entry's text by typing or by pasting it."""
        self.entries[entry] = text
        self.click(entry)
        self.x.key("a", ("Control_L",))
        if how == "pasted":
            self.paste(text)
        elif text:
            self.type_text(text)
        else:
            self.x.key("BackSpace")

    def entry_text(self, entry):
        """What the entry holds, read back as the user would take it: select all, Copy, and the clipboard."""
        d = self.x.display
        clipboard = d.intern_atom("CLIPBOARD")
        # Taken first, so that only the program's own Copy can answer below.
        self.requestor.set_selection_owner(clipboard, X.CurrentTime)
        d.sync()
        self.click(entry)
        self.x.key("a", ("Control_L",))
        self.x.key("c", ("Control_L",))
        wait_for(lambda: d.get_selection_owner(clipboard) not in (self.requestor, X.NONE),
                 what="the program to take the clipboard")
        prop = d.intern_atom("KRUHY_ROBUST_TEST")
        self.requestor.convert_selection(clipboard, d.intern_atom("UTF8_STRING"), prop, X.CurrentTime)
        d.flush()

        def answer():
            while d.pending_events():
                event = d.next_event()
                if event.type == X.SelectionNotify:
                    return [event]
            return None
        event, = wait_for(answer, what="the clipboard's text")
        self.assertNotEqual(event.property, X.NONE, "the program did not hand over the entry's text")
        value = self.requestor.get_full_property(prop, X.AnyPropertyType).value
        return value.decode() if isinstance(value, bytes) else value

    # Pictures

    def screen(self, left, top, width, height):
        image = self.x.display.screen().root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Picture(width, height, image.data)

    def client(self, rect):
        left, top, width, height = rect
        return self.screen(self.origin[0] + left, self.origin[1] + top, width, height)

    def wait_for_the_ball(self):
        """Waits until the drawing area changes: the ball is moving."""
        before = self.client(IMAGE1).data
        wait_for(lambda: self.client(IMAGE1).data != before, what="the ball to move")

    def entry_ink(self, entry):
        """The dark pixels of the entry's text, inside its frame; taken while the entry has no focus."""
        left, top, width, height = entry
        return sum(dark_pixels_per_row(self.client((left + 3, top + 3, width - 6, height - 6))))

    def report(self, entry, button, text, how):
        """Enters the text and activates the button; returns the dialog, its geometry, the weight of its
        text and the rows of its buttons' captions."""
        self.enter(entry, text, how)
        self.click(button)
        dialog = self.x.window(DIALOG_TITLE)
        time.sleep(0.3)                           # its first paint
        geometry = self.x.geometry(dialog)
        counts = dark_pixels_per_row(self.screen(*geometry))
        found = bands(counts)
        self.assertGreaterEqual(len(found), 2, "the dialog shows no text above its buttons")
        buttons = found[-1]
        return dialog, geometry, sum(counts[:buttons[0]]), buttons

    def assert_on_the_screen(self, geometry):
        left, top, width, height = geometry
        self.assertTrue(left >= 0 and top >= 0 and left + width <= SCREEN[0] and top + height <= SCREEN[1],
                        f"the dialog at {geometry} reaches past the {SCREEN[0]}x{SCREEN[1]} screen")

    def press_ok(self, geometry, buttons):
        """Clicks the first button, OK, with the mouse: the dialog's last band of dark rows is the buttons'
        captions, and its leftmost dark pixel lies on OK."""
        left, top, width, height = geometry
        first, end = buttons
        row = (first + end) // 2
        picture = self.screen(left, top + row, width, 1)
        x = next(i for i in range(width) if all(c < 128 for c in picture.data[i * 4:i * 4 + 3]))
        self.x.click(left + x + 2, top + row)
        wait_for(lambda: all(n != DIALOG_TITLE for _, n in self.x.windows()), what="the dialog to close")
        self.assertIsNone(self.app.poll(), "OK ended the program")

    def baseline(self):
        """The dialog's weight for an empty entry: what every report has besides the text."""
        _, geometry, ink, buttons = self.report(EDIT2, BUTTON4, "", "typed")
        self.press_ok(geometry, buttons)
        self.enter(EDIT2, "100", "typed")
        return ink

    def assert_goes_on(self):
        """After OK: the ball still moves, and both entries hold exactly what was entered."""
        self.wait_for_the_ball()
        for entry, text in self.entries.items():
            self.assertEqual(self.entry_text(entry), text)

    # Tests

    def test_bad_texts_are_reported_literally_and_whole_and_the_ball_runs_on(self):
        empty = self.baseline()
        cases = [
            ("non-ASCII letters", "ľščťžýáíé", "typed", EDIT1, BUTTON3),
            ("markup", "<b>1</b>", "typed", EDIT2, BUTTON4),
            ("a lone sign", "-", "typed", EDIT1, BUTTON3),
            ("a pasted tab", "\t12\t", "pasted", EDIT2, BUTTON4),
        ]
        for name, text, how, entry, button in cases:
            with self.subTest(name):
                dialog, geometry, ink, buttons = self.report(entry, button, text, how)
                self.assert_on_the_screen(geometry)
                # The ball goes on behind the dialog.
                self.wait_for_the_ball()
                self.press_ok(geometry, buttons)
                expected = self.entry_ink(entry)
                self.assertGreater(expected, 0)
                self.assertLessEqual(abs((ink - empty) - expected), max(10, expected // 5),
                                     f"the dialog's text weighs {ink - empty} dark pixels, the entry's {expected}")
                self.assert_goes_on()

    def test_a_thousand_characters_pasted_are_shown_whole_and_wrapped_on_the_screen(self):
        empty = self.baseline()
        _, geometry, ink, buttons = self.report(EDIT2, BUTTON4, BLOCK, "pasted")
        self.press_ok(geometry, buttons)
        block = ink - empty
        self.assertGreater(block, 0)

        _, geometry, ink, buttons = self.report(EDIT2, BUTTON4, LONG_TEXT, "pasted")
        self.assert_on_the_screen(geometry)
        weight = (ink - empty) / (100 * block)
        self.assertTrue(0.8 <= weight <= 1.25,
                        f"the dialog shows {weight:.0%} of the text's glyphs: it is cut, not wrapped")
        self.press_ok(geometry, buttons)
        self.assert_goes_on()


if __name__ == "__main__":
    unittest.main()
