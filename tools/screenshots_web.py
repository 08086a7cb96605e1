"""The README's pictures of the page, taken in headless Chromium and Firefox: the first basic picture,
the error dialog over the ball, and the first basic picture in the dark scheme. The page's timers run
on the test's clock (tests/web/page.py), so the same run gives the same pictures.

Usage: screenshots_web.py build-web docs/screenshots"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
from page import FAKE_CLOCK, RUNNING  # noqa: E402

SITE = os.path.abspath(sys.argv[1])
OUT = os.path.abspath(sys.argv[2])
FORM = (0, 0, 922, 695)


def open_page(session, url):
    page = session.new_page()
    page.preload(FAKE_CLOCK)
    page.goto(url)
    page.wait(RUNNING, what="the window")
    return page


def save(picture, name):
    path = os.path.join(OUT, name)
    picture.image.save(path, optimize=True)
    print(path)


def shots(kind, url, dark=False):
    session = kind(dark=dark)
    try:
        page = open_page(session, url)
        page.click_on("#Button2")
        page.evaluate("kruhyClock.advance(1000)")
        page.evaluate("document.activeElement.blur(), true")
        save(page.screenshot(*FORM), f"web-{'dark-' if dark else ''}{session.name}.png")
        if dark:
            return
        page = open_page(session, url)
        page.click_on("#Button3")
        page.evaluate("kruhyClock.advance(300)")
        page.click_on("#Edit1")
        page.select_all()
        page.type("abc")
        page.click_on("#Button3")
        page.wait("document.querySelector('dialog.report').open", what="the report")
        save(page.screenshot(0, 0, *browser.VIEWPORT), f"web-dialog-{session.name}.png")
    finally:
        session.close()


def main():
    server = browser.StaticServer(browser.require_site(SITE))
    try:
        for kind in (browser.Chromium, browser.Firefox):
            shots(kind, server.url)
        shots(browser.Chromium, server.url, dark=True)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
