"""The program's page as its tests see it: where its controls are, what it draws, and a clock of the
test's own for the ticks that must be counted. The expected pictures are the desktop program's (the
README's screenshots, taken from the Linux program) and the drawing rules worked out in tests/app/form1.py,
never read from the page."""

import json
import os
import sys
import unittest

import browser

sys.path.insert(0, os.path.join(browser.ROOT, "tests", "app"))
from form1 import (BLUE, CIRCLES, IMAGE1, RED, SURFACE_HEIGHT, SURFACE_WIDTH, WHITE,  # noqa: E402,F401
                   YELLOW, ball_path, disc_interior, near, picture_colours)

SCREENSHOTS = os.path.join(browser.ROOT, "docs", "screenshots")
LAYOUT = os.path.join(browser.ROOT, "shell", "common", "form1.json")

CANVAS = "#Image1"
DIALOG = "dialog.report"
REPORT_TAIL = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."
ENDED = "Program sa skončil."
ENTRY_NAME = "Zvoľ veľkosť kruhu, ale maximálne 210. ({})"
# The form is on the page from its first frame, busy until the program runs and takes it over.
RUNNING = "!!document.querySelector('main.form:not([aria-busy])')"
STARTED = f"({RUNNING} || !!document.querySelector('dialog[open]'))"

# The page's timers under the test's control: setInterval and setTimeout keep their callbacks, which
# run only when the test advances the clock, each at its due time, in order, and performance.now()
# reads the same clock; a stall of the clock makes the ticks that fall due meanwhile late. The program's ticks are then counted exactly, as the desktop tests count them
# under a slowed clock.
FAKE_CLOCK = """
    const timers = new Map();
    let now = 0;
    let next = 1;
    const add = (callback, delay, repeat) => {
        const period = Math.max(1, Number(delay) || 0);
        timers.set(next, {callback, period, due: now + period, repeat});
        return next++;
    };
    window.setInterval = (callback, delay) => add(callback, delay, true);
    window.setTimeout = (callback, delay) => add(callback, delay, false);
    window.clearInterval = window.clearTimeout = id => { timers.delete(id); };
    Object.defineProperty(performance, "now", {value: () => now, configurable: true});
    window.kruhyClock = {
        advance(ms) {
            const end = now + ms;
            for (;;) {
                let first = null;
                for (const [id, timer] of timers)
                    if (timer.due <= end && (!first || timer.due < first[1].due))
                        first = [id, timer];
                if (!first)
                    break;
                const [id, timer] = first;
                now = Math.max(now, timer.due);
                if (timer.repeat)
                    timer.due += timer.period;
                else
                    timers.delete(id);
                timer.callback();
            }
            now = end;
            return true;
        },
        // The page was busy for `ms`: the clock goes on, and what fell due meanwhile comes late.
        stall(ms) {
            now += ms;
            return true;
        },
        running() { return timers.size; },
    };
"""


def layout():
    with open(LAYOUT, encoding="utf-8") as file:
        return {component["name"]: component for component in json.load(file)["components"]}


def desktop_picture(name):
    """The drawing area of one of the README's screenshots of the Linux program."""
    left, top, width, height = IMAGE1
    return browser.Picture.from_file(os.path.join(SCREENSHOTS, name), (left, top, left + width, top + height))


class PageTest(unittest.TestCase):
    """One browser for the test class, one static server, and a fresh tab for each page opened."""

    dark = False

    @classmethod
    def setUpClass(cls):
        cls.site = browser.require_site()
        cls.server = browser.StaticServer(cls.site)
        try:
            cls.browser = browser.browser_class()(dark=cls.dark)
        except Exception:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    @property
    def chromium(self):
        return self.browser.name == "chromium"

    def open(self, fake_clock=False, url=None, ratio=1, viewport=browser.VIEWPORT, mobile=False, preload=None,
             started=STARTED):
        """A new tab with the page, once the program has shown its window or its report (or what
        `started` waits for), in a viewport of that size in CSS pixels at that device pixel ratio."""
        page = self.browser.new_page()
        self.addCleanup(page.close)
        if tuple(viewport) != browser.VIEWPORT or mobile:
            page.set_viewport(*viewport, ratio, mobile)
        elif ratio != 1:
            page.set_device_pixel_ratio(ratio)
        if fake_clock:
            page.preload(FAKE_CLOCK)
        if preload:
            page.preload(preload)
        page.goto(url or self.server.url)
        page.wait(started, what="the program's window or its report")
        self.page = page
        return page

    def assert_form_as_stored(self):
        """Every control at its stored place, of its stored size, with its stored caption or text; labels
        size themselves to their text."""
        for name, component in layout().items():
            if component["class"] == "TTimer":
                continue
            with self.subTest(name):
                left, top, width, height = self.page.rect(f"#{name}")
                self.assertEqual((left, top), (component["Left"], component["Top"]))
                if component["class"] != "TLabel":
                    self.assertEqual((width, height), (component["Width"], component["Height"]))
                text = self.page.evaluate(f"(e => e.value !== undefined && e.tagName === 'INPUT' ? e.value : "
                                          f"e.textContent)(document.querySelector('#{name}'))")
                self.assertEqual(text, component.get("Caption", component.get("Text", "")))

    def advance(self, milliseconds):
        self.page.evaluate(f"kruhyClock.advance({milliseconds})")

    def surface(self):
        """The drawing area as the page shows it, in device pixels."""
        return self.page.screenshot_of(CANVAS)

    def enter(self, entry, text):
        """Replaces an entry's text as a person would: click into it, select everything, type."""
        self.page.click_on(f"#{entry}")
        self.page.select_all()
        self.page.type(text)
        self.assertEqual(self.page.evaluate(f"document.querySelector('#{entry}').value"), text)

    def dialog_open(self):
        return self.page.evaluate(f"document.querySelector('{DIALOG}').open")

    def report_text(self):
        return self.page.evaluate("document.querySelector('.report-text').textContent")

    def announcement(self):
        return self.page.evaluate("document.querySelector('[aria-live=polite]').textContent.trim()")

    def assert_pictures_equal(self, actual, expected, what):
        self.assertEqual((actual.width, actual.height), (expected.width, expected.height), what)
        if actual != expected:
            self.fail(f"{what} differs, first at {actual.differences(expected)}")

    def assert_ended(self):
        """The program has ended: the notice, no timers, every control disabled, the drawing standing. The
        page must have been opened with the test's clock, which says whether any timer is left."""
        page = self.page
        page.wait("!!document.querySelector('.ended')", what="the notice that the program has ended")
        self.assertEqual(page.evaluate("kruhyClock.running()"), 0, "a timer runs on after the end")
        self.assertEqual(page.evaluate("document.querySelector('.ended span').textContent"), ENDED)
        # What screen readers are told says so too, and nothing more of the drawing that was.
        if page.evaluate("!!document.querySelector('main.form:not([hidden])')"):
            self.assertEqual(self.announcement(), ENDED)
            self.assertEqual(page.evaluate(f"document.querySelector('{CANVAS}').getAttribute('aria-description')"),
                             ENDED)
        self.assertFalse(self.dialog_open())
        disabled = page.evaluate("Array.from(document.querySelectorAll('main .control'))"
                                 ".filter(e => 'disabled' in e).map(e => e.disabled)")
        self.assertTrue(all(disabled), disabled)
        self.assertEqual(page.focused()[1], "Spustiť znova")
        if page.evaluate("!!document.querySelector('main.form:not([hidden])')"):
            before = self.surface()
            self.advance(2000)
            self.assertEqual(self.surface(), before, "the drawing goes on after the end")
