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

All this at scale 1 and at scale 2 (a 3840 x 2160 screen with Xft.dpi 192, where the window and each
surface pixel are twice as large), in three rounds that take turns, scale 1, scale 2, scale 1 ...; each
scale's table is that of its round with the least CPU, since other load on the machine only ever adds.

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

SCALES = (1, 2)
ROUNDS = 3

WARM_UP_SECONDS = 1.0
BASELINE_SECONDS = 5.0

TARGETS = {
    "ticks": 99.0,          # at least, per second
    "p99": 15.0,            # at most, milliseconds
    "cpu": 2.5,             # at most, % of one core
    "rss": 35.0,            # at most, MB, at start and end
    "growth": 1.0,          # at most, MB over the run: "flat"
    "scale_cpu": 1.5,       # at most, the CPU at scale 2 over that at scale 1
}


def scaled(values, scale):
    """Logical pixels of the window as screen pixels at a whole scale factor."""
    return tuple(v * scale for v in values)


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
    """DAMAGE events on one window's drawing area, `image` in screen pixels, as (server milliseconds,
    x, y, width, height)."""

    def __init__(self, x, window, image):
        self.x, self.image = x, image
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
                if area and inside(area, self.image):
                    events.append((event.timestamp, area.x, area.y, area.width, area.height))
            now = time.monotonic()
            if now >= next_sample:
                if every_second:
                    every_second()
                next_sample += 1
            if now >= end:
                return events
            select.select([display.fileno()], [], [], max(0.0, min(end, next_sample) - now))


def inside(area, rect):
    left, top, width, height = rect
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


def start_ball(x, form, size, scale):
    """Types the size into the entry above "Snake" and clicks it."""
    x.click_in(form, *scaled(centre(EDIT1), scale))
    x.key("a", ("Control_L",))
    x.type(size)
    x.click_in(form, *scaled(centre(BUTTON3), scale))


def measure(program, seconds, scale):
    with XServer(*scaled((1920, 1080), scale), dpi=96 * scale if scale != 1 else None) as x:
        app = x.start(program)
        try:
            form = x.window(TITLE)
            watch = DamageWatch(x, form, scaled(IMAGE, scale))
            pid, server = app.pid, x.process.pid

            start_ball(x, form, "0", scale)
            watch.collect(WARM_UP_SECONDS)
            cpu0, wall0 = cpu_seconds(pid), time.monotonic()
            watch.collect(BASELINE_SECONDS)
            baseline = 100 * (cpu_seconds(pid) - cpu0) / (time.monotonic() - wall0)

            start_ball(x, form, "100", scale)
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
        "scale": scale, "seconds": wall, "ticks": len(ticks) / wall, "median": statistics.median(intervals),
        "p99": percentile(intervals, 0.99), "max": max(intervals), "cpu": cpu, "baseline": baseline,
        "server_cpu": server_cpu, "rss_start": rss[0], "rss_end": rss[-1], "rss_max": max(rss),
        "area": statistics.median(areas), "area_max": max(areas), "frames": len(ticks),
        "events": len(events),
    }


def report(m, reference=None):
    """Prints the table of one scale; returns whether every target was met. Beside scale 1's table
    (`reference`), the CPU's target is a multiple of scale 1's CPU; the memory has none but staying
    flat, since the window's own image holds four times the pixels."""
    image_area = IMAGE[2] * IMAGE[3] * m["scale"] ** 2
    cpu_limit = TARGETS["scale_cpu"] * reference["cpu"] if reference else TARGETS["cpu"]
    rss_target, rss_met = (f"<= {TARGETS['rss']:g}", lambda v: v <= TARGETS["rss"]) if not reference else ("", None)
    rows = [
        ("ticks per second", f"{m['ticks']:.1f}", f">= {TARGETS['ticks']:g}", m["ticks"] >= TARGETS["ticks"]),
        ("tick interval, median (ms)", f"{m['median']:g}", "", None),
        ("tick interval, 99th percentile (ms)", f"{m['p99']:g}", f"<= {TARGETS['p99']:g}",
         m["p99"] <= TARGETS["p99"]),
        ("tick interval, longest (ms)", f"{m['max']:g}", "", None),
        ("CPU, % of one core", f"{m['cpu']:.2f}", f"<= {cpu_limit:.3g}", m["cpu"] <= cpu_limit),
        ("CPU with N = 0 (ticks, no repaint)", f"{m['baseline']:.2f}", "", None),
        ("X server's CPU, % of one core", f"{m['server_cpu']:.2f}", "", None),
        ("resident memory at start (MB)", f"{m['rss_start']:.1f}", rss_target, rss_met and rss_met(m["rss_start"])),
        ("resident memory at end (MB)", f"{m['rss_end']:.1f}", rss_target, rss_met and rss_met(m["rss_end"])),
        ("resident memory growth (MB)", f"{m['rss_end'] - m['rss_start']:+.1f}",
         f"<= {TARGETS['growth']:g}", m["rss_max"] - m["rss_start"] <= TARGETS["growth"]),
        ("pixels repainted per tick, median", f"{m['area']:.0f}", f"of {image_area}", None),
        ("pixels repainted per tick, most", f"{m['area_max']:.0f}", f"of {image_area}", None),
    ]
    print(f"ball with N = 100 in the real window at scale {m['scale']}, {m['seconds']:.1f} s,"
          f" {m['frames']} frames from {m['events']} damage events")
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
    rounds = {scale: [] for scale in SCALES}
    for number in range(1, ROUNDS + 1):
        for scale in SCALES:
            m = measure(program, args.seconds, scale)
            print(f"round {number}, scale {scale}: CPU {m['cpu']:.2f} % of one core", flush=True)
            rounds[scale].append(m)
    best = {scale: min(rounds[scale], key=lambda m: m["cpu"]) for scale in SCALES}
    for scale in SCALES:
        print()
        report(best[scale], reference=best[1] if scale != 1 else None)
    ratio = best[2]["cpu"] / best[1]["cpu"]
    print(f"\nCPU at scale 2 over scale 1, least of {ROUNDS} rounds each: {ratio:.2f}"
          f" (target <= {TARGETS['scale_cpu']:g}) {'ok' if ratio <= TARGETS['scale_cpu'] else 'MISSED'}")


if __name__ == "__main__":
    main()
