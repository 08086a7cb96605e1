"""make perf for the page: Lighthouse's four scores (performance, accessibility, best practices, SEO) for
the built page served on 127.0.0.1, on a desktop and on a phone, in Debian's headless Chromium.

Lighthouse comes from npm at the version of tests/web/package-lock.json (`make web-checks` installs it).
Each form factor is audited --runs times (3 unless set), in turn; a category's score is the median of its
runs, since the performance score moves a little with the machine's load. The desktop is Lighthouse's own
desktop preset; the phone is its default, an emulated mid-range phone on a slow 4G link with a processor
4 times slower, both simulated. Every audit that weighs in a category and does not pass is listed.

The table goes to docs/PERFORMANCE.md, between the two marker lines of its Lighthouse section, in place
of the one there; --no-write prints it only.

Usage: perf_lighthouse.py [build-web] [--runs N] [--no-write]"""

import argparse
import datetime
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

LIGHTHOUSE = os.path.join(browser.ROOT, "tests", "web", "node_modules", "lighthouse", "cli", "index.js")
DOCUMENT = os.path.join(browser.ROOT, "docs", "PERFORMANCE.md")
BEGIN = "<!-- The Lighthouse table: make perf (tools/perf_lighthouse.py) writes what follows, up to the end mark. -->"
END = "<!-- End of the Lighthouse table. -->"
CATEGORIES = (("performance", "Performance"), ("accessibility", "Accessibility"),
              ("best-practices", "Best practices"), ("seo", "SEO"))
FORM_FACTORS = (("desktop", ["--preset=desktop"]), ("mobile", []))
TARGET = 98

ARGUMENTS = argparse.ArgumentParser(description="Lighthouse's scores of the page, desktop and mobile.")
ARGUMENTS.add_argument("site", nargs="?", default=browser.WEB_SITE, help="the page's static files")
ARGUMENTS.add_argument("--runs", type=int, default=3, metavar="N", help="audits of each form factor (3)")
ARGUMENTS.add_argument("--no-write", action="store_true", help="print the table, leave docs/PERFORMANCE.md as it is")


def chromium():
    """Debian's Chromium unless CHROME_PATH names another."""
    path = os.environ.get("CHROME_PATH") or shutil.which("chromium")
    if not path:
        sys.exit("perf_lighthouse.py: chromium is not installed (make deps installs it)")
    return path


def audit(url, options, folder):
    """One Lighthouse run of the page: its JSON report."""
    flags = ["--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
             "--disable-background-networking", "--disable-component-update", "--disable-sync", "--mute-audio"]
    # Chromium refuses to start as root inside its sandbox; users are not root and keep it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    output = os.path.join(folder, "report.json")
    command = ["node", LIGHTHOUSE, url, "--quiet", "--output=json", f"--output-path={output}",
               f"--chrome-flags={' '.join(flags)}", *options]
    run = subprocess.run(command, env={**os.environ, "CHROME_PATH": chromium()}, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    if run.returncode != 0 or not os.path.isfile(output):
        sys.exit(f"perf_lighthouse.py: Lighthouse failed ({run.returncode}):\n{run.stdout.decode(errors='replace')}")
    with open(output, encoding="utf-8") as file:
        report = json.load(file)
    os.remove(output)
    if report.get("runtimeError"):
        sys.exit(f"perf_lighthouse.py: Lighthouse could not audit the page: {report['runtimeError']}")
    return report


def scores(report):
    """Each category's score out of 100, rounded as Lighthouse's report rounds it (half up)."""
    return {name: math.floor(report["categories"][name]["score"] * 100 + 0.5) for name, _ in CATEGORIES}


def misses(report):
    """The audits that weigh in a category and fall short: (category, audit id, score, title)."""
    found = []
    for name, _ in CATEGORIES:
        for reference in report["categories"][name]["auditRefs"]:
            result = report["audits"][reference["id"]]
            if reference["weight"] > 0 and result["score"] is not None and result["score"] < 1:
                found.append((name, reference["id"], result["score"], result["title"]))
    return found


def chromium_version():
    """The browser's own words for its version, as "Chromium 156.0.8078.73"."""
    words = subprocess.run([chromium(), "--version"], capture_output=True, text=True).stdout.split()
    return " ".join(words[:2]) if len(words) >= 2 else "Chromium"


def table(medians, runs, reports, load):
    rows = ["| Form factor | " + " | ".join(title for _, title in CATEGORIES) + " |",
            "|---|" + "---|" * len(CATEGORIES)]
    for form, values in medians.items():
        cells = []
        for name, _ in CATEGORIES:
            seen = sorted({run[name] for run in runs[form]})
            spread = f" ({seen[0]} to {seen[-1]})" if len(seen) > 1 else ""
            cells.append(f"{values[name]}{spread}")
        rows.append(f"| {form} | " + " | ".join(cells) + " |")
    benchmark = statistics.median(report["environment"]["benchmarkIndex"] for report in reports)
    lowest = min(min(values.values()) for values in medians.values())
    verdict = "every score reaches it" if lowest >= TARGET else f"missed: the lowest is {lowest}"
    summary = (f"Lighthouse {reports[0]['lighthouseVersion']} in headless {chromium_version()}, "
               f"{datetime.date.today().isoformat()}: the median of {len(runs[FORM_FACTORS[0][0]])} runs of each "
               f"form factor (the range in brackets where the runs differ); load average {load[0]:.1f} before and "
               f"{load[1]:.1f} after on {os.cpu_count()} cores; Lighthouse's benchmark index of the processor "
               f"{benchmark:.0f} (median of the runs). Target: at least {TARGET} in each category, {verdict}.")
    return textwrap.wrap(summary, width=105) + [""] + rows


def write(lines):
    with open(DOCUMENT, encoding="utf-8") as file:
        text = file.read()
    if BEGIN not in text or END not in text:
        sys.exit(f"perf_lighthouse.py: {DOCUMENT} has no Lighthouse section (its marks are missing)")
    before, rest = text.split(BEGIN, 1)
    after = rest.split(END, 1)[1]
    with open(DOCUMENT, "w", encoding="utf-8") as file:
        file.write(before + BEGIN + "\n" + "\n".join(lines) + "\n" + END + after)


def main():
    options = ARGUMENTS.parse_args()
    site = browser.require_site(os.path.abspath(options.site))
    if not os.path.isfile(LIGHTHOUSE):
        sys.exit(f"perf_lighthouse.py: {LIGHTHOUSE} is missing: install the page's checking tools with "
                 f"`make web-checks` (npm ci in tests/web)")
    server = browser.StaticServer(site)
    folder = tempfile.mkdtemp(prefix="kruhy-lighthouse-")
    runs = {form: [] for form, _ in FORM_FACTORS}
    reports = []
    load_before = os.getloadavg()[0]
    try:
        print(f"Lighthouse on {server.url}, {options.runs} runs of each form factor in turn")
        for number in range(1, options.runs + 1):
            for form, flags in FORM_FACTORS:
                report = audit(server.url, flags, folder)
                reports.append(report)
                runs[form].append(scores(report))
                print(f"  run {number} {form:<8}" + "".join(f"{title} {runs[form][-1][name]:>3}   "
                                                          for name, title in CATEGORIES))
                for category, name, score, title in misses(report):
                    print(f"      {category}: {name} scores {score:.2f}: {title}")
                for warning in report.get("runWarnings", []):
                    print(f"      Lighthouse warns: {warning.split(' Learn more')[0]}")
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)
    medians = {form: {name: math.floor(statistics.median(run[name] for run in values) + 0.5) for name, _ in CATEGORIES}
               for form, values in runs.items()}
    lines = table(medians, runs, reports, (load_before, os.getloadavg()[0]))
    print("\n" + "\n".join(lines))
    if not options.no_write:
        write(lines)
        print(f"\n(written to {os.path.relpath(DOCUMENT)})")


if __name__ == "__main__":
    main()
