"""Measures the ball in the real window: ticks per second, the interval between ticks, the program's CPU
time and its resident memory.

Runs the program on a private Xvfb server, starts the ball with N = 100 ("Snake") and watches it for
10 seconds from outside the process, so that watching changes nothing of what is measured:

- Ticks are counted from the X server's DAMAGE events on the program's window. Each tick repaints the
  part of the drawing area that its two ellipses changed, and the toolkit copies that region to the
  window as a few rectangles in y-x band order, top to bottom, sent together. A rectangle that does not
  come after the one before it in that order begins a new frame: the ball moves 15 pixels a tick, so
  its next region always starts above the bottom band of the last one. This needs no timing; each
  frame's time is the server's time stamp (milliseconds) of its first rectangle. Damage outside the
  drawing area (a button, say) is left out.
- CPU time is utime + stime of /proc/<pid>/stat (all threads), over the same 10 s of wall time.
- Resident memory is VmRSS of /proc/<pid>/status, sampled every second.

First it runs the ball with N = 0 for a few seconds: the timer ticks 100 times a second and draws nothing,
so no repaint happens. That is the cost of the event loop waking up, the floor under the real figure.

Usage: perf_window.py [BUILD_DIR] [--seconds S]; BUILD_DIR holds the program, kruhy (default: build).
"""

import argparse
import os
import select
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "app"))

from Xlib.ext import damage  # noqa: E402

from form1 import BUTTON3, EDIT1, IMAGE1, TITLE, centre  # noqa: E402
from xharness import XServer  # noqa: E402

IMAGE = IMAGE1                      # the drawing area: left, top, width, height
IMAGE_AREA = IMAGE[2] * IMAGE[3]

WARM_UP_SECONDS = 1.0
BASELINE_SECONDS = 5.0

TARGETS = {
    "ticks": 99.0,          # at least, per second
    "p99": 15.0,            # at most, milliseconds
    "cpu": 2.5,             # at most, % of one core
    "rss": 35.0,            # at most, MB, at start and end
    "growth": 1.0,          # at most, MB over the run: "flat"
}


def cpu_seconds(pid):
    """The process's user + system CPU time so far, all threads, in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the file; the split starts at field 3, the state.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_megabytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError(f"no VmRSS for process {pid}")


class DamageWatch:
    """DAMAGE events on one window's drawing area as (server milliseconds, x, y, width, height)."""

    def __init__(self, x, window):
        self.x = x
        self.event_type = x.display.extension_event.DamageNotify
        # The protocol wants the version agreed before any other request.
        x.display.damage_query_version()
        self.damage = window.damage_create(damage.DamageReportRawRectangles)
        x.display.sync()

    def collect(self, seconds, every_second=None):
        """The events that arrive within `seconds` of wall time; calls every_second() once a second."""
        display = self.x.display
        events = []
        start = time.monotonic()
        end = start + seconds
        next_sample = start + 1
        while True:
            while display.pending_events():
                event = display.next_event()
                area = event.area if event.type == self.event_type else None
                if area and in_image(area):
                    events.append((event.timestamp, area.x, area.y, area.width, area.height))
            now = time.monotonic()
            if now >= next_sample:
                if every_second:
                    every_second()
                next_sample += 1
            if now >= end:
                return events
            select.select([display.fileno()], [], [], max(0.0, min(end, next_sample) - now))


def in_image(area):
    left, top, width, height = IMAGE
    return (area.x >= left and area.y >= top and area.x + area.width <= left + width
            and area.y + area.height <= top + height)


def frames(events):
    """Groups rectangles into frames: (server milliseconds of the first rectangle, pixels repainted)."""
    grouped = []
    previous = None
    for stamp, x, y, width, height in events:
        follows = previous is not None and (
            y >= previous[1] + previous[3] or (y == previous[1] and x >= previous[0] + previous[2]))
        if follows:
            grouped[-1][1] += width * height
        else:
            grouped.append([stamp, width * height])
        previous = (x, y, width, height)
    return grouped


def percentile(values, fraction):
    """The nearest-rank percentile of a non-empty list."""
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, int(round(fraction * len(ordered))) - 1))]


def start_ball(x, form, size):
    """Types the size into the entry above "Snake" and clicks it."""
    x.click_in(form, *centre(EDIT1))
    x.key("a", ("Control_L",))
    x.type(size)
    x.click_in(form, *centre(BUTTON3))


def measure(program, seconds):
    with XServer() as x:
        app = x.start(program)
        try:
            form = x.window(TITLE)
            watch = DamageWatch(x, form)
            pid, server = app.pid, x.process.pid

            start_ball(x, form, "0")
            watch.collect(WARM_UP_SECONDS)
            cpu0, wall0 = cpu_seconds(pid), time.monotonic()
            watch.collect(BASELINE_SECONDS)
            baseline = 100 * (cpu_seconds(pid) - cpu0) / (time.monotonic() - wall0)

            start_ball(x, form, "100")
            watch.collect(WARM_UP_SECONDS)
            rss = [rss_megabytes(pid)]
            cpu0, server0, wall0 = cpu_seconds(pid), cpu_seconds(server), time.monotonic()
            events = watch.collect(seconds, lambda: rss.append(rss_megabytes(pid)))
            wall = time.monotonic() - wall0
            cpu = 100 * (cpu_seconds(pid) - cpu0) / wall
            server_cpu = 100 * (cpu_seconds(server) - server0) / wall
            rss.append(rss_megabytes(pid))
            if app.poll() is not None:
                raise RuntimeError(f"the program ended with status {app.returncode}")
        finally:
            app.kill()
            app.wait()

    ticks = frames(events)
    if len(ticks) < 2:
        raise RuntimeError(f"only {len(ticks)} frames seen in {seconds} s")
    intervals = [b[0] - a[0] for a, b in zip(ticks, ticks[1:])]
    areas = [area for _, area in ticks]
    return {
        "seconds": wall, "ticks": len(ticks) / wall, "median": statistics.median(intervals),
        "p99": percentile(intervals, 0.99), "max": max(intervals), "cpu": cpu, "baseline": baseline,
        "server_cpu": server_cpu, "rss_start": rss[0], "rss_end": rss[-1], "rss_max": max(rss),
        "area": statistics.median(areas), "area_max": max(areas), "frames": len(ticks),
        "events": len(events),
    }


def report(m):
    """Prints the table; returns whether every target was met."""
    rows = [
        ("ticks per second", f"{m['ticks']:.1f}", f">= {TARGETS['ticks']:g}", m["ticks"] >= TARGETS["ticks"]),
        ("tick interval, median (ms)", f"{m['median']:g}", "", None),
        ("tick interval, 99th percentile (ms)", f"{m['p99']:g}", f"<= {TARGETS['p99']:g}",
         m["p99"] <= TARGETS["p99"]),
        ("tick interval, longest (ms)", f"{m['max']:g}", "", None),
        ("CPU, % of one core", f"{m['cpu']:.2f}", f"<= {TARGETS['cpu']:g}", m["cpu"] <= TARGETS["cpu"]),
        ("CPU with N = 0 (ticks, no repaint)", f"{m['baseline']:.2f}", "", None),
        ("X server's CPU, % of one core", f"{m['server_cpu']:.2f}", "", None),
        ("resident memory at start (MB)", f"{m['rss_start']:.1f}", f"<= {TARGETS['rss']:g}",
         m["rss_start"] <= TARGETS["rss"]),
        ("resident memory at end (MB)", f"{m['rss_end']:.1f}", f"<= {TARGETS['rss']:g}",
         m["rss_end"] <= TARGETS["rss"]),
        ("resident memory growth (MB)", f"{m['rss_end'] - m['rss_start']:+.1f}",
         f"<= {TARGETS['growth']:g}", m["rss_max"] - m["rss_start"] <= TARGETS["growth"]),
        ("pixels repainted per tick, median", f"{m['area']:.0f}", f"of {IMAGE_AREA}", None),
        ("pixels repainted per tick, most", f"{m['area_max']:.0f}", f"of {IMAGE_AREA}", None),
    ]
    print(f"ball with N = 100 in the real window, {m['seconds']:.1f} s, {m['frames']} frames"
          f" from {m['events']} damage events")
    print(f"{'figure':<40} {'value':>9}  {'target':<10} result")
    for name, value, target, met in rows:
        result = "" if met is None else ("ok" if met else "MISSED")
        print(f"{name:<40} {value:>9}  {target:<10} {result}")
    return all(met for *_, met in rows if met is not None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"),
                        help="the build folder that holds kruhy")
    parser.add_argument("--seconds", type=float, default=10.0, help="length of the measurement")
    args = parser.parse_args()
    program = os.path.join(os.path.abspath(args.build), "kruhy")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing; build it first (make build)")
    report(measure(program, args.seconds))


if __name__ == "__main__":
    main()
