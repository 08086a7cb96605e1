"""What the screen reader Orca says of the program, driven from the keyboard along its Tab order.

Each key is pressed once Orca has answered the one before, and the words checked are Orca's own
utterances, whole: each control's name and role as Orca speaks them, what the drawing area shows after
each command, and the error dialog's whole message.
"""

import unittest

import atspi
from orca_session import OrcaTestCase
from xharness import wait_for

BUS = None
LABEL = "Zvoľ veľkosť kruhu, ale maximálne 210."
# What Orca says as each control gets the focus.
BASIC_BUTTON = "Základný obrázok push button."
SNAKE_ENTRY = LABEL + " (Snake) text."
SNAKE_BUTTON = "Snake push button."
SIZE_ENTRY = LABEL + " (Veľkosť) text."
SIZE_BUTTON = "Veľkosť push button."
CLEAR_BUTTON = "Zmaž push button."
# What the drawing area shows after each command.
BASIC = "Kreslí sa základný obrázok."
BALL = "Kreslí sa lopta, ktorá sa odráža od okrajov."
SIZED = "Kreslí sa obrázok so zvolenou veľkosťou kruhu."
NOTHING = "Nič sa nekreslí."
DRAWINGS = (BASIC, BALL, SIZED, NOTHING)
# The report about "abc" as one utterance: its line breaks are heard as spaces.
REPORT = ('"abc" is an invalid integer. Press OK to ignore and risk data corruption. '
          "Press Cancel to kill the program.")


def setUpModule():
    global BUS
    BUS = atspi.AccessibilityBus().__enter__()


def tearDownModule():
    BUS.__exit__(None, None, None)


class OrcaTest(OrcaTestCase):
    def setUp(self):
        self.start_orca(BUS)

    def start(self):
        self.app = self.x.start(env=BUS.environment())
        self.addCleanup(self.stop)
        # The window manager activates the new window, and the focus is on the first button.
        self.expect(0, "Form1 frame.", CLEAR_BUTTON)

    def stop(self):
        if self.app.poll() is None:
            self.app.kill()
        self.app.wait()

    def test_the_tab_order_the_commands_and_the_report_as_orca_speaks_them(self):
        self.start()
        steps = (
            # Each control once along the Tab order and back to the first: the entries in words of their own.
            ("Tab", BASIC_BUTTON), ("Tab", SNAKE_ENTRY), ("Tab", SNAKE_BUTTON), ("Tab", SIZE_ENTRY),
            ("Tab", SIZE_BUTTON), ("Tab", CLEAR_BUTTON),
            # Each command says what the drawing area now shows; the same command again says it again.
            ("Tab", BASIC_BUTTON), ("space", BASIC), ("space", BASIC),
            ("Tab", SNAKE_ENTRY), ("Tab", SNAKE_BUTTON), ("space", BALL),
            ("Tab", SIZE_ENTRY), ("Tab", SIZE_BUTTON), ("space", SIZED),
            ("Tab", CLEAR_BUTTON), ("space", NOTHING),
            # Back to the entry above "Veľkosť", to type a size that is no number.
            ("shift+Tab", SIZE_BUTTON), ("shift+Tab", SIZE_ENTRY),
        )
        for key, utterance in steps:
            self.expect(self.key(key), utterance)

        entry = next(e for e in atspi.find(atspi.application(self.app.pid), "text") if e.name.endswith("(Veľkosť)"))
        self.key("ctrl+a", "a", "b", "c")
        wait_for(lambda: atspi.text(entry) == "abc", what="abc in the entry")
        self.expect(self.key("Tab"), SIZE_BUTTON)

        # The report opens with its whole message, then the focus is on OK.
        self.expect(self.key("space"), "alert kruhy.", REPORT, "OK push button.")
        # OK goes back to the window; the failed command changed nothing and says nothing of the drawing.
        since = self.expect(self.key("Return"), SIZE_BUTTON)
        self.orca.settle()
        self.assertFalse([u for u in self.orca.spoken()[since:] if u in DRAWINGS], self.orca.spoken()[since:])

        # The same report again; Cancel ends the program.
        self.expect(self.key("space"), "alert kruhy.", REPORT, "OK push button.")
        self.expect(self.key("Tab"), "Cancel push button.")
        self.key("space")
        self.assertEqual(self.app.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
