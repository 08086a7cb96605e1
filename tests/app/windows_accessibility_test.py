"""kruhy.exe under Wine as a Windows screen reader reads it, through Active Accessibility: what each
control is called, what the drawing area says it draws after each command, what is announced without
the focus moving, and the error dialog's message as the dialog opens.

The reader is accessibility-walker.exe of the Windows build, a second Wine program in the same prefix
that asks for the window's objects (AccessibleObjectFromWindow) and hooks the program's WinEvents
(SetWinEventHook) as a screen reader does, and prints what it gets as JSON lines. Wine 8 has no UI
Automation client (its CUIAutomation class is not registered and UiaNodeFromHandle is not implemented)
and no UiaRaiseNotificationEvent, so under Wine the program announces through a live region, and what
UI Automation would make of the same objects on Windows cannot be read here.
"""

import json
import os
import subprocess
import tempfile
import unittest

from form1 import BUTTON1, BUTTON2, BUTTON3, BUTTON4, DIALOG_TITLE, EDIT1, EDIT2, IMAGE1, WindowTest
from wine import WINDOWS_BUILD, WINDOWS_PROGRAM, OnWine, require
from xharness import wait_for

WALKER = os.path.join(WINDOWS_BUILD, "accessibility-walker.exe")

# Active Accessibility's roles (ROLE_SYSTEM_...) and the state bit of a window that is not shown.
ROLE_DIALOG = 18
ROLE_STATICTEXT = 41
ROLE_GRAPHIC = 40
ROLE_TEXT = 42
STATE_INVISIBLE = 0x8000

LABEL_TEXT = "Zvoľ veľkosť kruhu, ale maximálne 210."
DRAWING_AREA = "Kresliaca plocha"
NOTHING = "Nič sa nekreslí."
BASIC = "Kreslí sa základný obrázok."
SIZED = "Kreslí sa obrázok so zvolenou veľkosťou kruhu."
BALL = "Kreslí sa lopta, ktorá sa odráža od okrajov."

# The report as the dialog holds it, with the line ends of a Windows text.
REPORT_TAIL = "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program."


def setUpModule():
    require(WINDOWS_PROGRAM)
    require(WALKER)
    OnWine.begin_session()


def clients(tree):
    """The client objects of the window's child windows, as a screen reader reads each control."""
    return [child["client"] for child in tree.get("children", []) if "client" in child]


class Events:
    """The walker watching the program's events: started before the test acts, read as it goes."""

    def __init__(self, wine, window_class="TForm1", seconds=120):
        self.output = tempfile.NamedTemporaryFile("w+b", prefix="kruhy-events-", suffix=".jsonl")
        self.process = subprocess.Popen(["wine", WALKER, "events", window_class, str(seconds)],
                                        env=wine.environment(), stdout=self.output, stderr=subprocess.DEVNULL,
                                        stdin=subprocess.DEVNULL)
        self.seen = 0
        ready = self.next_event(lambda event: event.get("ready"), "the walker's hooks")
        if not ready["winEventHook"]:
            raise AssertionError("SetWinEventHook failed")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.output.close()

    def lines(self):
        with open(self.output.name, "rb") as file:
            text = file.read().decode("utf-8")
        # A line that is still being written is left for the next read.
        return [json.loads(line) for line in text.splitlines(keepends=True) if line.endswith("\n")]

    def next_event(self, predicate, what, timeout=30):
        """The first event after the last one waited for that satisfies predicate; the events between
        are passed over."""
        found = []

        def check():
            lines = self.lines()
            for index in range(self.seen, len(lines)):
                if predicate(lines[index]):
                    self.seen = index + 1
                    found.append(lines[index])
                    return True
            return False
        wait_for(check, timeout=timeout, interval=0.1, what=what)
        return found[0]


def is_announcement(words):
    """The live region of the drawing area changed to `words`."""
    return lambda event: (event.get("winEvent") == "EVENT_OBJECT_LIVEREGIONCHANGED" and event["window"] == "TImage"
                          and event.get("name") == words)


class AccessibilityTest(OnWine, WindowTest):
    def walk(self, window_class="TForm1"):
        """The window's tree of accessible objects as the walker reads it."""
        result = self.x.run(["wine", WALKER, "msaa", window_class], timeout=60)
        return json.loads(result.stdout.splitlines()[0])

    def events(self):
        events = Events(self.x)
        self.addCleanup(events.close)
        return events

    def control(self, tree, window_class, name):
        matches = [c for c in clients(tree) if c["window"] == window_class and c["name"] == name]
        self.assertEqual(len(matches), 1, f"{window_class} {name!r} among {clients(tree)}")
        return matches[0]

    def drawing_area(self, tree):
        return self.control(tree, "TImage", DRAWING_AREA)

    def test_each_control_is_named_after_its_caption_and_each_entry_after_its_label_and_button(self):
        self.start()
        tree = self.walk()
        self.assertEqual(tree["name"], "Form1")
        # The form's client area lies at its screen place; the controls' places are the layout's from there.
        left, top = tree["location"][:2]
        # The buttons' role is left out: Wine gives the system's own objects of buttons the role of a
        # plain client area, where Windows gives a push button's.
        cases = [  # class, name, the control's place in the layout, value, role
            ("Button", "Zmaž", BUTTON1, None, None),
            ("Button", "Základný obrázok", BUTTON2, None, None),
            ("Button", "Snake", BUTTON3, None, None),
            ("Button", "Veľkosť", BUTTON4, None, None),
            ("Edit", f"{LABEL_TEXT} (Snake)", EDIT1, "100", ROLE_TEXT),
            ("Edit", f"{LABEL_TEXT} (Veľkosť)", EDIT2, "100", ROLE_TEXT),
        ]
        for window_class, name, place, value, role in cases:
            with self.subTest(name=name):
                control = self.control(tree, window_class, name)
                # The object's place is its window's client area: an entry's lies inside its border.
                x, y, width, height = control["location"]
                self.assertTrue(left + place[0] <= x and x + width <= left + place[0] + place[2]
                                and top + place[1] <= y and y + height <= top + place[1] + place[3],
                                f"{control['location']} is not within {place} of the form at {(left, top)}")
                self.assertEqual(control["value"], value)
                self.assertFalse(control["state"] & STATE_INVISIBLE)
                if role is not None:
                    self.assertEqual(control["role"], role)
        # Each label is named as its entry: the label above the entry that its button reads.
        for button, entry in (("Snake", EDIT1), ("Veľkosť", EDIT2)):
            with self.subTest(label=button):
                label = self.control(tree, "Static", f"{LABEL_TEXT} ({button})")
                self.assertLess(label["location"][1], top + entry[1])
                self.assertLess(top + entry[1] - label["location"][1], 60, "not the label just above the entry")
        # The drawing area: a picture with its name, which says what it draws, at its place and size.
        image = self.drawing_area(tree)
        self.assertEqual(image["role"], ROLE_GRAPHIC)
        self.assertEqual(image["description"], NOTHING)
        self.assertEqual(image["location"], [left + IMAGE1[0], top + IMAGE1[1], IMAGE1[2], IMAGE1[3]])
        self.assertEqual(len(clients(tree)), 9, "one object for each control, no more")

    def test_each_command_is_announced_and_describes_the_drawing_area(self):
        self.start()
        events = self.events()
        cases = [  # the button, what the drawing area then says it draws
            (BUTTON2, BASIC),
            (BUTTON4, SIZED),
            (BUTTON3, BALL),
            (BUTTON1, NOTHING),
            # The same command again is announced again, with the same words.
            (BUTTON1, NOTHING),
            (BUTTON3, BALL),
        ]
        for button, words in cases:
            with self.subTest(button=button, words=words):
                self.click(button)
                announcement = events.next_event(is_announcement(words), f"the announcement {words!r}")
                # The words are the name of a read-only text of no size within the drawing area.
                self.assertEqual(announcement["role"], ROLE_STATICTEXT)
                self.assertEqual(announcement["childId"], 1)
                tree = self.walk()
                image = self.drawing_area(tree)
                self.assertEqual(image["description"], words)
                self.assertEqual(image["name"], DRAWING_AREA)
                texts = image["children"]
                self.assertEqual([(t["name"], t["role"], t["location"][2:]) for t in texts],
                                 [(words, ROLE_STATICTEXT, [0, 0])])

    def test_the_description_change_comes_before_its_announcement(self):
        # A screen reader that reads the drawing area as the announcement comes finds the new words.
        self.start()
        events = self.events()
        self.click(BUTTON2)
        changed = events.next_event(lambda e: e.get("winEvent") == "EVENT_OBJECT_DESCRIPTIONCHANGE"
                                  and e["window"] == "TImage", "the description's change")
        self.assertEqual(changed["description"], BASIC)
        events.next_event(is_announcement(BASIC), "the announcement")

    def test_a_failed_command_announces_nothing_and_the_dialog_reads_its_message_as_it_opens(self):
        cases = [  # the entry, its text, the button that reads it
            (EDIT1, "abc", BUTTON3),
            (EDIT2, "12.5", BUTTON4),
        ]
        for entry, text, button in cases:
            with self.subTest(text=text):
                self.start()
                try:
                    events = self.events()
                    self.click(BUTTON2)
                    events.next_event(is_announcement(BASIC), "the basic picture's announcement")
                    since = events.seen
                    self.type_into(entry, text)
                    self.click(button)
                    message = f'"{text}" is an invalid integer.' + REPORT_TAIL
                    # The dialog opens: a screen reader hears that a dialog starts, and the dialog that
                    # takes the focus is a dialog named by the program's title, described by its message.
                    events.next_event(lambda e: e.get("winEvent") == "EVENT_SYSTEM_DIALOGSTART"
                                    and e["window"] == "ErrorReport", "the dialog's start")
                    dialog = self.walk("ErrorReport")
                    self.assertEqual((dialog["role"], dialog["name"], dialog["description"]),
                                     (ROLE_DIALOG, DIALOG_TITLE, message))
                    # Its text, OK and Cancel are still there for a screen reader to go through.
                    names = [(c["window"], c["name"], c["value"]) for c in clients(dialog)]
                    self.assertIn(("Button", "OK", None), names)
                    self.assertIn(("Button", "Cancel", None), names)
                    self.assertIn(("Edit", None, message), names)
                    # OK: the dialog ends, and the basic picture runs on, unannounced.
                    window = self.x.window(DIALOG_TITLE)
                    self.x.focus(window)
                    self.x.key("Return")
                    self.x.wait_gone(DIALOG_TITLE)
                    events.next_event(lambda e: e.get("winEvent") == "EVENT_SYSTEM_DIALOGEND", "the dialog's end")
                    self.assertEqual(self.drawing_area(self.walk())["description"], BASIC)
                    announced = [e for e in events.lines()[since:]
                                 if e.get("winEvent") == "EVENT_OBJECT_LIVEREGIONCHANGED"]
                    self.assertEqual(announced, [], "a failed command was announced")
                finally:
                    # Each case has a program of its own, ended with its case.
                    self.stop(self.app)


if __name__ == "__main__":
    unittest.main()
