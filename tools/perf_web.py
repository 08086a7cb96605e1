"""make perf for the page: the program's size, its start-up and the ball's processor time in headless
Chromium and Firefox and in WebKitGTK, each beside a bare page of the project's own in the same run
(docs/PERFORMANCE.md).

- Size: the program's module and loader (kruhy.<hash>.wasm and .js) as the build writes them, and compressed (gzip -9, as a server sends them).
- Start-up: from the navigation to the first frame in which the canvas shows the white surface (drawn,
  or the white of the page's style sheet where the page shows its form before its program runs), for the
  page, for the floor (tools/bare_module.html: a bare WebAssembly module of the same emscripten, with
  exceptions, that makes a white canvas and four buttons; `--target bare_module` in the web build) and
  for tools/bare_page.html (the same canvas and buttons in plain HTML), in fresh tabs taken in turn.
- The ball: the processor time of all the browser's processes (user and system, from /proc) over 10 s
  while the ball runs, for the page and for tools/bare_ball.html (the same ball drawn with the canvas API
  every 10 ms with a bare setInterval), in turn; with the ticks per second that each page's timers gave
  (every timeout and interval that fired) and their ratio. A round in which WebKit's web process ends is
  taken again in a new browser.

With --against FOLDER, the start-up of the page in FOLDER (an earlier build's site, say) is measured as
well, its loads taken in turn with the others in the same browser, so that the two builds meet the same
load of the machine.

--starts N takes N loads of each page instead of 15; --start-up-only leaves out the ball; --engine NAME
measures in that browser alone (chromium, firefox or webkit; given again, in each named).

Usage: perf_web.py [build-web] [--against FOLDER] [--floor FOLDER] [--starts N] [--start-up-only]
                   [--engine NAME]..."""

import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

TOOLS = os.path.dirname(os.path.abspath(__file__))
ARGUMENTS = argparse.ArgumentParser(description="The page's size, start-up and ball beside bare pages.")
ARGUMENTS.add_argument("site", help="the page's static files (build-web after make web)")
ARGUMENTS.add_argument("--against", metavar="FOLDER", help="another build's static files, measured in turn")
ARGUMENTS.add_argument("--floor", metavar="FOLDER", default=os.path.join(browser.ROOT, "build-wasm", "bare-module"),
                       help="the floor's page, loader and module (build-wasm/bare-module)")
ARGUMENTS.add_argument("--starts", type=int, default=15, metavar="N", help="loads of each page (15)")
ARGUMENTS.add_argument("--start-up-only", action="store_true", help="measure the start-up and leave out the ball")
ARGUMENTS.add_argument("--engine", action="append", choices=list(browser.BROWSERS), metavar="NAME",
                       help="measure in this browser alone (chromium, firefox, webkit); all three unless given")
OPTIONS = ARGUMENTS.parse_args()
SITE = os.path.abspath(OPTIONS.site)
FLOOR = os.path.abspath(OPTIONS.floor)
STARTS = OPTIONS.starts
BALL_ROUNDS = 3
BALL_SECONDS = 10
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
# What WebKit's WebDriver says of a page whose web process has ended.
WEB_PROCESS_ENDED = "page crash or hang"

# The first frame with the white surface: the frame after a page's first canvas drawing, or the first
# frame in which a canvas is shown on a white background of the page's style sheet, as the page that the
# build rendered shows its drawing area before its program runs. The page's timer ticks are counted.
PROBE = """
    const mark = () => {
        if (window.kruhyFirstCanvas !== undefined)
            return;
        window.kruhyFirstCanvas = null; window.kruhyFirstDraw = performance.now();
        requestAnimationFrame(() => { window.kruhyFirstCanvas = performance.now(); });
    };
    for (const name of ["putImageData", "fillRect"]) {
        const original = CanvasRenderingContext2D.prototype[name];
        CanvasRenderingContext2D.prototype[name] = function (...args) { mark(); return original.apply(this, args); };
    }
    const white = () => {
        if (window.kruhyFirstCanvas)
            return;
        const canvas = document.querySelector("canvas");
        if (canvas && canvas.getClientRects().length > 0 && getComputedStyle(canvas).backgroundColor === "rgb(255, 255, 255)")
            window.kruhyFirstCanvas = performance.now();
        else
            requestAnimationFrame(white);
    };
    requestAnimationFrame(white);
    window.kruhyTicks = 0;
    for (const name of ["setInterval", "setTimeout"]) {
        const original = window[name];
        window[name] = (callback, delay, ...rest) =>
            original(() => { window.kruhyTicks++; callback(); }, delay, ...rest);
    }
"""


def sizes():
    rows = []
    total = compressed_total = 0
    for name in sorted(browser.site_files(SITE), key=lambda name: not name.endswith(".wasm")):
        if not name.endswith((".wasm", ".js")):
            continue
        with open(os.path.join(SITE, name), "rb") as file:
            data = file.read()
        compressed = len(gzip.compress(data, 9))
        total += len(data)
        compressed_total += compressed
        rows.append(f"{name:<28}{len(data):>10,} bytes{compressed:>10,} bytes compressed")
    rows.append(f"{'together':<28}{total:>10,} bytes{compressed_total:>10,} bytes compressed "
                f"({compressed_total / 1000:.1f} kB; target at most 100 kB)")
    return rows


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / CLOCK_TICKS


def open_page(session, url):
    page = session.new_page()
    page.preload(PROBE)
    page.goto(url)
    return page


def start_up(session, url):
    page = open_page(session, url)
    try:
        return page.wait("window.kruhyFirstCanvas", what="the first white canvas")
    finally:
        page.close()


def ball(session, url):
    page = open_page(session, url)
    try:
        page.wait("!!document.querySelector('#Button3')", what="the page")
        page.click_on("#Button3")
        time.sleep(1)
        pids = session.pids()
        before, ticks, started = cpu_seconds(pids), page.evaluate("kruhyTicks"), time.monotonic()
        time.sleep(BALL_SECONDS)
        pids = session.pids()
        used, elapsed = cpu_seconds(pids) - before, time.monotonic() - started
        return used / elapsed, (page.evaluate("kruhyTicks") - ticks) / elapsed
    finally:
        page.close()


def measure(kind, program_url, floor_url, bare_url, bare_ball_url, other_url=None):
    session = kind()
    try:
        print(f"\n{session.name}: start-up, from the navigation to the first white canvas, {STARTS} loads each")
        urls = [program_url, floor_url, bare_url] + ([other_url] if other_url else [])
        for url in urls:
            start_up(session, url)         # the first load fills the caches, as a second visit finds them
        times = [[] for _ in urls]
        for _ in range(STARTS):
            for url, values in zip(urls, times):
                values.append(start_up(session, url))
        medians = [statistics.median(values) for values in times]
        names = ["the page", "floor", "bare page"] + (["against"] if other_url else [])
        for name, values, median in zip(names, times, medians):
            print(f"  {name:<10} median {median:6.1f} ms   min {min(values):6.1f}   max {max(values):6.1f}")
        print(f"  ratio of the medians to the floor: {medians[0] / medians[1]:.2f} (target at most 1.2), "
              f"to the bare page: {medians[0] / medians[2]:.2f}")
        if other_url:
            print(f"  against ({OPTIONS.against}): ratio of its median to the floor's "
                  f"{medians[3] / medians[1]:.2f}, to the bare page's {medians[3] / medians[2]:.2f}")
        if OPTIONS.start_up_only:
            return

        print(f"{session.name}: the ball, processor time of all the browser's processes over {BALL_SECONDS} s, "
              f"{BALL_ROUNDS} rounds each")
        ratios = []
        ended = 0
        while len(ratios) < BALL_ROUNDS:
            round = len(ratios) + 1
            try:
                (program_cpu, program_ticks), (bare_cpu, bare_ticks) = ball(session, program_url), ball(session, bare_ball_url)
            except AssertionError as error:
                # WebKit's web process now and then ends while a page puts pixels on its canvas many times a
                # second, which a bare page of putImageData alone does as well: the round is taken again in
                # a new browser, and the count of such ends is shown.
                if WEB_PROCESS_ENDED not in str(error) or ended == BALL_ROUNDS:
                    raise
                ended += 1
                print(f"  round {round}: the browser's web process ended; the round is taken again in a new browser")
                session.close()
                session = kind()
                continue
            ratios.append(program_cpu / bare_cpu)
            print(f"  round {round}: the page {program_cpu:.1%} of a core at {program_ticks:.0f} ticks/s, "
                  f"bare ball {bare_cpu:.1%} at {bare_ticks:.0f} ticks/s, ratio {program_cpu / bare_cpu:.2f}, "
                  f"ticks {program_ticks / bare_ticks:.2f} of the bare timer's (target at least 0.95)")
        print(f"  median ratio {statistics.median(ratios):.2f} (target at most 1.1)"
              + (f"; the web process ended {ended} times" if ended else ""))
    finally:
        session.close()


def main():
    browser.require_site(SITE)
    print("Size of the program's files:")
    for row in sizes():
        print("  " + row)
    bare = tempfile.mkdtemp(prefix="kruhy-bare-")
    try:
        for name in ("bare_page.html", "bare_ball.html"):
            shutil.copy(os.path.join(TOOLS, name), bare)
        for name in ("bare_module.html", "bare_module.js", "bare_module.wasm"):
            shutil.copy(os.path.join(FLOOR, name), bare)
        # The floor's loader and module are kept by the browser as the page's are: its page is asked
        # for at every load, as index.html is.
        program_server = browser.StaticServer(SITE)
        bare_server = browser.StaticServer(bare, headers=lambda path: {
            "Cache-Control": "max-age=31536000, immutable" if path.endswith((".js", ".wasm")) else "no-cache"})
        other_server = browser.StaticServer(browser.require_site(os.path.abspath(OPTIONS.against))) \
            if OPTIONS.against else None
        try:
            for kind in [browser.BROWSERS[name] for name in OPTIONS.engine or browser.BROWSERS]:
                measure(kind, program_server.url, bare_server.url + "bare_module.html", bare_server.url + "bare_page.html",
                        bare_server.url + "bare_ball.html",
                        other_server and other_server.url)
        finally:
            program_server.stop()
            bare_server.stop()
            if other_server:
                other_server.stop()
    finally:
        shutil.rmtree(bare, ignore_errors=True)
    print(f"\nload average {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f}, {os.cpu_count()} cores")


if __name__ == "__main__":
    main()
