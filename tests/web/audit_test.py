"""The page under axe-core's rules in a real browser (KRUHY_BROWSER): the start page, the page with the
error dialog open and the page after the end, in the light and the dark scheme, have no violations.

axe-core comes from npm at the version of tests/web/package-lock.json (`make web-checks` installs it);
its script is run in the page through the browser's own script evaluation, as the other tests run
theirs, so that it needs nothing of the page and passes any rule the page sets for its own scripts."""

import json
import os
import re
import sys
import unittest

from page import DIALOG, PageTest

AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")

# What axe reports of each violation: the rule, its impact, and each element with what is wrong with it.
RUN_AXE = """axe.run(document).then(results => ({
    violations: results.violations.map(rule => ({rule: rule.id, impact: rule.impact, help: rule.help,
        elements: rule.nodes.map(node => [node.target.join(" "), node.failureSummary])})),
    passed: results.passes.map(rule => rule.id),
}))"""


def luminance(colour):
    """The relative luminance of a 0xRRGGBB colour, as the contrast rules of WCAG 2 define it."""
    def linear(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(colour >> 16 & 255) + 0.7152 * linear(colour >> 8 & 255) + 0.0722 * linear(colour & 255)


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def contrast_on_screen(picture, inset=4):
    """The contrast of a control's text as the screen shows it, inside its border: the background is the
    colour that most pixels have, the text the colour of at least a few pixels that stands out most."""
    inner = picture.image.crop((inset, inset, picture.width - inset, picture.height - inset))
    counts = inner.getcolors(inner.width * inner.height)
    colours = [(count, r << 16 | g << 8 | b) for count, (r, g, b) in counts]
    background = max(colours)[1]
    return max(contrast(background, colour) for count, colour in colours if count >= 4)


def axe_script():
    if not os.path.isfile(AXE):
        raise AssertionError(f"{AXE} is missing: install the page's checking tools with `make web-checks` "
                             f"(npm ci in tests/web)")
    with open(AXE, encoding="utf-8") as file:
        return file.read()


class AxeTest(PageTest):
    """Each state of the page, with the rules that show that axe has seen what it holds."""

    @classmethod
    def setUpClass(cls):
        cls.axe = axe_script()
        super().setUpClass()

    def at_start(self):
        return self.open()

    def with_the_dialog_open(self):
        page = self.open()
        self.enter("Edit1", "abc")
        page.click_on("#Button3")
        page.wait(f"document.querySelector('{DIALOG}').open", what="the report")
        return page

    def after_the_end(self):
        page = self.with_the_dialog_open()
        page.click_on(".report-buttons button:last-child")
        page.wait("!!document.querySelector('.ended')", what="the notice that the program has ended")
        return page

    # The rules that only pass where axe has found the parts that they check: the title and the
    # language, the buttons' names, the entries' labels and the main landmark; the dialog's name. While
    # the modal dialog is open, the rest of the page is inert and axe checks the dialog alone.
    CASES = (
        ("the start page", at_start, {"document-title", "html-has-lang", "button-name", "label",
                                        "landmark-one-main", "page-has-heading-one", "color-contrast"}),
        ("the error dialog open", with_the_dialog_open, {"aria-dialog-name", "button-name", "color-contrast"}),
        ("after the end", after_the_end, {"document-title", "button-name", "landmark-one-main", "page-has-heading-one",
                                  "color-contrast"}),
    )

    def not_on_screen(self, violation):
        """Whether a contrast that axe finds is one that the screen does not show. axe reads the colours
        of the computed style; WebKitGTK paints its buttons with the GTK theme instead, dark in the dark
        scheme, and leaves their computed background at WebKit's own light grey under the theme's white
        text. So each element of such a finding is measured on the screen, against the ratio axe asks."""
        if violation["rule"] != "color-contrast":
            return False
        for target, summary in violation["elements"]:
            wanted = float(re.search(r"Expected contrast ratio of ([\d.]+):1", summary).group(1))
            measured = contrast_on_screen(self.page.screenshot_of(target))
            if measured < wanted:
                return False
            print(f"{target}: axe reads a contrast below {wanted}, the screen shows {measured:.1f}", file=sys.stderr)
        return True

    def test_no_violations_of_axes_rules(self):
        for name, reach, rules in self.CASES:
            with self.subTest(name):
                page = reach(self)
                self.assertEqual(page.evaluate(f"(() => {{ {self.axe}\n; return typeof axe.run; }})()"), "function")
                results = page.evaluate(RUN_AXE)
                violations = [violation for violation in results["violations"] if not self.not_on_screen(violation)]
                if violations:
                    self.fail("axe's violations: " + json.dumps(violations, ensure_ascii=False, indent=1))
                checked = set(results["passed"]) | {violation["rule"] for violation in results["violations"]}
                self.assertLessEqual(rules, checked, "axe did not check what the page holds")


class DarkAxeTest(AxeTest):
    dark = True


if __name__ == "__main__":
    unittest.main()
