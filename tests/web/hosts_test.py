"""The page on the hosts people put it on (KRUHY_BROWSER: chromium or firefox): a new build reaches a
returning visitor at the next load whatever the host says of its files' freshness, and then starts
whole without the network; and the page works unchanged under a strict Content-Security-Policy,
with no violation reported."""

import re
import json
import os
import shutil
import tempfile
import time
import unittest

import browser
from page import BLUE, CANVAS, DIALOG, REPORT_TAIL, RUNNING, STARTED, WHITE, PageTest

# Four kinds of static host: what each sends beside a file, and how it tells versions apart.
HOSTS = [
    ("Last-Modified only", "last-modified", lambda path: {}),
    ("an ETag only", "etag", lambda path: {}),
    ("max-age=600 on everything", "last-modified", lambda path: {"Cache-Control": "max-age=600"}),
    ("a year's max-age on the hashed files, as make serve-web", "last-modified", None),
]
HOUR = 3600

POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"

# The policy's violations as the page's own events report them, from before the page's first script.
VIOLATIONS = """
    window.kruhyViolations = [];
    document.addEventListener("securitypolicyviolation", event => {
        window.kruhyViolations.push(`${event.effectiveDirective} ${event.blockedURI} ${event.sourceFile}:${event.lineNumber}`);
    });
"""


def program_files(files):
    """The program's loader and module; the check of what the browser can run is the same in every build."""
    return {name for name in files if re.fullmatch(r"kruhy\.[0-9a-f]+\.(js|wasm)", name)}


def deploy(build, folder, age=0):
    """Puts a build's files into the host's folder, as a copy to a host does, over what is there; the
    files' times are those of the copy, `age` seconds ago."""
    when = time.time() - age
    for top, _, names in os.walk(build):
        for name in names:
            source = os.path.join(top, name)
            target = os.path.join(folder, os.path.relpath(source, build))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            os.utime(target, (when, when))


class UpdateTest(PageTest):
    """The earlier build is the program without its stored layout, which shows its report at start;
    the new one is the program, which shows its window. So the module that runs tells the builds apart,
    and the names of the files loaded tell which loader and which module met."""

    # What the page has loaded of the program's files, and the caches that the page's origin holds:
    # their contents only while there is one cache, so that a cache being removed is never opened again.
    LOADED = ("performance.getEntriesByType('resource').map(entry => new URL(entry.name).pathname.slice(1))"
              ".filter(name => /^kruhy[.][0-9a-f]+[.](js|wasm)$/.test(name))")
    CACHES = """caches.keys().then(async names => names.length !== 1 ? names :
        [names[0], (await (await caches.open(names[0])).keys()).map(request => new URL(request.url).pathname.slice(1))])"""

    def shows(self, page):
        return "window" if page.evaluate(RUNNING) else \
            "report" if page.evaluate(f"document.querySelector('{DIALOG}').open") else None

    def wait_for_one_cache(self, page, files):
        """Waits until the origin holds one cache, which holds the build's files and its page."""
        expected = sorted(files | {"index.html"})

        def kept():
            caches = page.evaluate(self.CACHES)
            return len(caches) == 2 and isinstance(caches[1], list) and sorted(caches[1]) == expected and caches
        return browser.wait_for(kept, timeout=30, what=f"one cache with the build's files: {expected}")

    def test_a_new_build_reaches_a_returning_visitor_at_the_next_load_and_then_starts_offline(self):
        earlier, new = browser.require_site(browser.WITHOUT_LAYOUT), self.site
        earlier_files, new_files = browser.site_files(earlier), browser.site_files(new)
        self.assertFalse(program_files(earlier_files) & program_files(new_files), "the two builds share a program file")
        for host, validator, headers in HOSTS:
            with self.subTest(host):
                folder = tempfile.mkdtemp(prefix="kruhy-host-")
                self.addCleanup(shutil.rmtree, folder, True)
                # The earlier build, put on the host an hour ago: a browser that guesses a freshness
                # from the file's age keeps such a file for minutes without asking.
                deploy(earlier, folder, age=HOUR)
                server = browser.StaticServer(folder, headers=headers, validator=validator)
                online = [True]
                self.addCleanup(lambda: online[0] and server.stop())
                page = self.open(url=server.url)
                self.assertEqual(self.shows(page), "report")
                page.wait("!!navigator.serviceWorker.controller", timeout=15, what="the service worker in control")
                earlier_cache = self.wait_for_one_cache(page, earlier_files)[0]

                # The new build on the host; the visitor comes back.
                deploy(new, folder)
                asked = len(server.requests)
                page = self.open(url=server.url)
                self.assertEqual(self.shows(page), "window", "the earlier build ran at the next load")
                self.assertFalse(page.evaluate(f"document.querySelector('{DIALOG}').open"))
                self.assertEqual(set(page.evaluate(self.LOADED)), program_files(new_files))
                self.assertIn("/", server.requests[asked:], "the page was not asked of the host")
                # The new build's worker keeps its files, takes over and removes the earlier cache.
                new_cache = self.wait_for_one_cache(page, new_files)[0]
                self.assertNotEqual(new_cache, earlier_cache)

                # Without the network: the new build, all of it, and it draws.
                server.stop()
                online[0] = False
                page = self.open(url=server.url)
                self.assertEqual(self.shows(page), "window", "the start without the network is not the new build's")
                self.assertEqual(set(page.evaluate(self.LOADED)), program_files(new_files))
                self.assertEqual(self.surface().colours(), {WHITE})
                page.click_on("#Button2")
                browser.wait_for(lambda: BLUE in self.surface().colours(), timeout=20,
                                 what="the basic picture's square without the network")


class StrictPolicyTest(PageTest):
    """A host whose policy allows the page's own scripts and styles only, and WebAssembly: no inline
    script, no inline style, no eval, no image from a data: address."""

    def setUp(self):
        policy = f"{POLICY}; report-uri /csp-report"
        self.host = browser.StaticServer(self.site, headers=lambda path: {
            "Content-Security-Policy": policy, "Cache-Control": browser.serve_web.cache_control(path)})
        self.addCleanup(self.host.stop)

    def visit(self):
        page = self.browser.new_page()
        self.addCleanup(page.close)
        page.preload(VIOLATIONS)
        page.goto(self.host.url)
        page.wait(STARTED, what="the program's window or its report")
        self.page = page
        return page

    def assert_no_violation(self):
        self.assertEqual(self.page.evaluate("window.kruhyViolations"), [])

    def test_the_page_works_unchanged_and_no_violation_is_reported(self):
        page = self.visit()
        self.assertEqual(page.focused(), ["button", "Zmaž"])
        self.assertEqual(self.surface().colours(), {WHITE})
        self.assertEqual(page.rect(CANVAS), [26, 16, 670, 632])
        # A picture each second: its blue square, whichever picture the screenshot meets.
        page.click_on("#Button2")
        browser.wait_for(lambda: BLUE in self.surface().colours(), timeout=20, what="the basic picture's square")
        # The report with its icon, then OK.
        self.enter("Edit1", "abc")
        page.click_on("#Button3")
        page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
        self.assertEqual(self.report_text(), '"abc" is an invalid integer.' + REPORT_TAIL)
        icon = page.screenshot_of(".report-icon")
        self.assertEqual([icon.rgb(16, 4), icon.rgb(15, 15)], [0xD32F2F, 0xFFFFFF])
        page.press("Enter")
        page.wait(f"!document.querySelector('{DIALOG}').open", what="the report closed")
        # The service worker comes in under the same policy.
        page.wait("!!navigator.serviceWorker.controller", timeout=15, what="the service worker in control")
        self.assert_no_violation()
        # The end, and a start again from the notice's button: a new load of the page.
        page.click_on("#Button3")
        page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
        page.press("Escape")
        page.wait("!!document.querySelector('.ended')", what="the end")
        self.assert_no_violation()
        page.click_on(".restart")
        page.wait(f"{RUNNING} && !document.querySelector('.ended')",
                  what="the program started again")
        self.assertEqual(self.surface().colours(), {WHITE})
        # A request that the policy refuses, made by the test: once its report has come, every earlier
        # one would have come too. It is the only one.
        page.evaluate("fetch('http://127.0.0.2:9/refused').catch(() => true)")
        canary = browser.wait_for(lambda: [report for report in self.host.reports
                                           if "refused" in json.dumps(report)], timeout=20, what="the test's own report")
        self.assertEqual(self.host.reports, canary, "the page broke the policy")
        self.assertEqual(len(canary), 1)
        violations = page.evaluate("window.kruhyViolations")
        self.assertEqual(len(violations), 1, violations)
        self.assertIn("127.0.0.2", violations[0])


if __name__ == "__main__":
    unittest.main()
