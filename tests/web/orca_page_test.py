"""What the screen reader Orca says of the page in a browser's window (KRUHY_BROWSER: chromium or
firefox), driven from the keyboard along its Tab order as the desktop window is in tests/app/orca_test.py,
and heard in the same words: the page's title and the focused "Zmaž" at load, each entry in words of its
own, what each command sets drawing, the error dialog's title and whole message as it opens and then
its focused OK, and the end of the program, with nothing said of a drawing once it has gone.

The browser runs as people use it, in a window on a private X server with a window manager, on a private
session bus with the accessibility bus, and Orca's own debug output is read. Orca's reading of the whole
page as it loads is off: in Firefox it moves the page's focus along what it reads, so that the first
Tab would start from wherever the reading had got to.
"""

import os
import sys
import unittest

import browser

sys.path.insert(0, os.path.join(browser.ROOT, "tests", "app"))
import atspi  # noqa: E402
from orca_session import REPLY_TIMEOUT, OrcaTestCase  # noqa: E402
from orca_test import (BALL, BASIC, BASIC_BUTTON, CLEAR_BUTTON, DRAWINGS, LABEL, NOTHING, REPORT,  # noqa: E402
                       SIZE_BUTTON, SIZED, SNAKE_BUTTON)
from page import ENDED, RUNNING  # noqa: E402

BUS = None
# What Orca says as an entry gets the focus: its name, which tells the two apart, then its role and text.
SNAKE_ENTRY = LABEL + " (Snake) entry"
SIZE_ENTRY = LABEL + " (Veľkosť) entry"
OK_BUTTON = "OK push button."
RESTART_BUTTON = "Spustiť znova push button."


def setUpModule():
    global BUS
    BUS = atspi.AccessibilityBus().__enter__()


def tearDownModule():
    BUS.__exit__(None, None, None)


class OrcaPageTest(OrcaTestCase):
    # Orca reads the whole page as it loads, unless told not to.
    orca_settings = {"sayAllOnLoad": False}

    def setUp(self):
        self.server = browser.StaticServer(browser.require_site())
        self.addCleanup(self.server.stop)
        self.start_orca(BUS)
        desktop = self.x.environment()
        desktop.update(BUS.environment())
        self.browser = browser.browser_class()(desktop=desktop)
        self.addCleanup(self.browser.close)

    def expect(self, since, *utterances):
        """As for the desktop, but an utterance given as ("begins", words) is one that begins with them."""
        for utterance in utterances:
            if isinstance(utterance, tuple):
                since = self.wait_for_utterance(since, lambda said, words=utterance[1]: said.startswith(words),
                                                f"an utterance that begins {utterance[1]!r}")
            else:
                since = super().expect(since, utterance)
        return since

    def wait_for(self, since, found, what):
        """Waits until `found` holds for the utterances after the first `since`; returns its answer."""
        def check():
            return found(self.orca.spoken()[since:])
        try:
            return browser.wait_for(check, timeout=REPLY_TIMEOUT, what=what)
        except AssertionError:
            raise AssertionError(f"Orca did not say {what}; it said {self.orca.spoken()[since:]!r}") from None

    def wait_for_utterance(self, since, check, what):
        """Waits for an utterance after the first `since` for which `check` holds; returns the number of
        utterances up to it."""
        return self.wait_for(since, lambda spoken: next((since + i + 1 for i, said in enumerate(spoken)
                                                         if check(said)), None), what)

    def expect_in_order(self, since, *words):
        """Waits until what Orca said after its first `since` utterances holds each of these words in this
        order, each within one utterance; returns the number of utterances up to the last of them."""
        def found(spoken):
            heard, place = " | ".join(spoken), 0
            for part in words:
                place = heard.find(part, place)
                if place < 0:
                    return None
                place += len(part)
            return since + heard[:place].count(" | ") + 1
        return self.wait_for(since, found, " then ".join(map(repr, words)))

    def assert_says_no_drawing(self, since):
        """Once Orca has finished speaking, none of its words after `since` are about a drawing."""
        self.orca.settle()
        stale = [u for u in self.orca.spoken()[since:] if any(drawing in u for drawing in DRAWINGS)]
        self.assertFalse(stale, self.orca.spoken()[since:])

    def test_the_page_as_orca_speaks_it_along_the_tab_order_with_the_report_and_the_end(self):
        since = len(self.orca.spoken())
        page = self.browser.new_page(self.server.url)
        page.wait(RUNNING, what="the program's window")
        # The page's title as the page has loaded, and the focus on the first button.
        self.expect(since, "Finished loading Form1.", CLEAR_BUTTON)
        self.orca.settle()
        steps = (
            # Each control along the Tab order, the entries in words of their own. After the last one the
            # browser's own parts have their turn, so the way back is Shift+Tab.
            ("Tab", BASIC_BUTTON), ("Tab", ("begins", SNAKE_ENTRY)), ("Tab", SNAKE_BUTTON),
            ("Tab", ("begins", SIZE_ENTRY)), ("Tab", SIZE_BUTTON),
            # Each command says what the drawing area now shows; the same command again says it again.
            ("space", SIZED), ("shift+Tab", ("begins", SIZE_ENTRY)), ("shift+Tab", SNAKE_BUTTON), ("space", BALL),
            ("shift+Tab", ("begins", SNAKE_ENTRY)), ("shift+Tab", BASIC_BUTTON), ("space", BASIC), ("space", BASIC),
            ("shift+Tab", CLEAR_BUTTON), ("space", NOTHING),
            # On to the entry above "Veľkosť", to type a size that is no number.
            ("Tab", BASIC_BUTTON), ("Tab", ("begins", SNAKE_ENTRY)), ("Tab", SNAKE_BUTTON),
            ("Tab", ("begins", SIZE_ENTRY)),
        )
        for key, utterance in steps:
            self.expect(self.key(key), utterance)
        self.orca.settle()
        self.key("ctrl+a", "a", "b", "c")
        page.wait("document.querySelector('#Edit2').value === 'abc'", what="abc in the entry")
        self.orca.settle()
        self.expect(self.key("Tab"), SIZE_BUTTON)

        # The report opens with its title and its whole message, then the focus is on OK.
        self.expect_in_order(self.key("space"), "kruhy", REPORT, OK_BUTTON)
        self.orca.settle()
        # OK goes back to the button; the failed command changed nothing and says nothing of the drawing.
        self.assert_says_no_drawing(self.expect(self.key("Return"), SIZE_BUTTON))

        # The same report again; Cancel ends the program, which the page says in its own words, and
        # nothing more of the drawing that was.
        self.expect_in_order(self.key("space"), "kruhy", REPORT, OK_BUTTON)
        self.orca.settle()
        self.expect(self.key("Tab"), "Cancel push button.")
        since = self.key("space")
        self.expect(since, RESTART_BUTTON)
        self.expect(since, ENDED)
        self.assert_says_no_drawing(since)


if __name__ == "__main__":
    unittest.main()
