"""Measures the ball of the Windows build, kruhy.exe, under Wine: ticks per second, the interval between
ticks, and the CPU time of the program, of Wine's server and of the X server.

The same measurement as perf_window.py's for the Linux program, with its tools: the program runs on a
private Xvfb server, here under Wine with a prefix of its own (tests/app/wine.py); the ball runs with
N = 100 ("Snake") for 10 seconds, watched from outside the process:

- Ticks are counted from the X server's DAMAGE events on the program's window. Wine copies what the
  program repainted to the X window as the bounding rectangle of the changed part. The ball moves
  15 pixels a tick, so a rectangle that does not follow the one before it in y-x band order begins a
  new frame, as perf_window.py counts them.
- CPU time is utime + stime of /proc/<pid>/stat: of the program (under Wine the `wine` process becomes
  the program's own), of the prefix's Wine server, which keeps the program's timers and passes its
  messages, and of the X server.
- Resident memory is VmRSS of the program's process, sampled every second.

First it runs the ball with N = 0 for a few seconds: the timer ticks and draws nothing, which is the
cost of the event loop waking up. Three rounds in one Wine session, each the program started afresh;
the table is that of the round with the least CPU, since other load on the machine only ever adds.

Usage: perf_wine.py [--seconds S]; the program is build-windows/kruhy.exe (make windows).
"""

import argparse
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "app"))

from form1 import BUTTON3, EDIT1, IMAGE1, TITLE, centre  # noqa: E402
from perf_window import DamageWatch, cpu_seconds, frames, percentile, rss_megabytes  # noqa: E402
from wine import WINDOWS_PROGRAM, Wine, require  # noqa: E402

ROUNDS = 3
WARM_UP_SECONDS = 1.0
BASELINE_SECONDS = 5.0


def wine_server_pid(session):
    """The PID of the session's Wine server: the wineserver process whose prefix is the session's."""
    wanted = f"WINEPREFIX={session.prefix}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                if b"wineserver" not in cmdline.read().split(b"\0")[0]:
                    continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    return int(entry)
        except OSError:     # gone meanwhile
            continue
    raise RuntimeError("the session's Wine server is not running")


def start_ball(session, form, size):
    """Types the size into the entry above "Snake" and clicks it. The entry's text is selected with End
    and Shift+Home, which every Windows entry takes."""
    session.click_in(form, *centre(EDIT1))
    session.key("End")
    session.key("Home", ("Shift_L",))
    session.type(size)
    session.click_in(form, *centre(BUTTON3))


def measure(session, seconds):
    app = session.start()
    try:
        form = session.window(TITLE)
        watch = DamageWatch(session, form, IMAGE1)
        pid, server, wine = app.pid, session.process.pid, wine_server_pid(session)

        start_ball(session, form, "0")
        watch.collect(WARM_UP_SECONDS)
        cpu0, wine0, wall0 = cpu_seconds(pid), cpu_seconds(wine), time.monotonic()
        watch.collect(BASELINE_SECONDS)
        wall = time.monotonic() - wall0
        baseline = 100 * (cpu_seconds(pid) - cpu0) / wall
        wine_baseline = 100 * (cpu_seconds(wine) - wine0) / wall

        start_ball(session, form, "100")
        watch.collect(WARM_UP_SECONDS)
        rss = [rss_megabytes(pid)]
        cpu0, server0, wine0, wall0 = cpu_seconds(pid), cpu_seconds(server), cpu_seconds(wine), time.monotonic()
        events = watch.collect(seconds, lambda: rss.append(rss_megabytes(pid)))
        wall = time.monotonic() - wall0
        cpu = 100 * (cpu_seconds(pid) - cpu0) / wall
        server_cpu = 100 * (cpu_seconds(server) - server0) / wall
        wine_cpu = 100 * (cpu_seconds(wine) - wine0) / wall
        rss.append(rss_megabytes(pid))
        if app.poll() is not None:
            raise RuntimeError(f"the program ended with status {app.returncode}")
    finally:
        if app.poll() is None:
            app.kill()
        app.wait()
        session.wait_gone(TITLE)

    ticks = frames(events)
    if len(ticks) < 2:
        raise RuntimeError(f"only {len(ticks)} frames seen in {seconds} s")
    intervals = [b[0] - a[0] for a, b in zip(ticks, ticks[1:])]
    return {
        "seconds": wall, "ticks": len(ticks) / wall, "median": statistics.median(intervals),
        "p99": percentile(intervals, 0.99), "max": max(intervals), "cpu": cpu, "baseline": baseline,
        "wine_cpu": wine_cpu, "wine_baseline": wine_baseline, "server_cpu": server_cpu,
        "rss_start": rss[0], "rss_end": rss[-1], "area": statistics.median([area for _, area in ticks]),
        "frames": len(ticks), "events": len(events),
    }


def report(m):
    rows = [
        ("ticks per second", f"{m['ticks']:.1f}"),
        ("tick interval, median (ms)", f"{m['median']:g}"),
        ("tick interval, 99th percentile (ms)", f"{m['p99']:g}"),
        ("tick interval, longest (ms)", f"{m['max']:g}"),
        ("CPU of kruhy.exe, % of one core", f"{m['cpu']:.2f}"),
        ("CPU of kruhy.exe with N = 0", f"{m['baseline']:.2f}"),
        ("CPU of Wine's server", f"{m['wine_cpu']:.2f}"),
        ("CPU of Wine's server with N = 0", f"{m['wine_baseline']:.2f}"),
        ("X server's CPU, % of one core", f"{m['server_cpu']:.2f}"),
        ("resident memory at start (MB)", f"{m['rss_start']:.1f}"),
        ("resident memory at end (MB)", f"{m['rss_end']:.1f}"),
        ("pixels repainted per tick, median", f"{m['area']:.0f}"),
    ]
    print(f"ball with N = 100 in kruhy.exe under Wine, {m['seconds']:.1f} s,"
          f" {m['frames']} frames from {m['events']} damage events")
    print(f"{'figure':<40} {'value':>9}")
    for name, value in rows:
        print(f"{name:<40} {value:>9}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=10.0, help="length of the measurement")
    args = parser.parse_args()
    try:
        require(WINDOWS_PROGRAM)
    except AssertionError as error:
        sys.exit(str(error))
    rounds = []
    with Wine() as session:
        for number in range(1, ROUNDS + 1):
            m = measure(session, args.seconds)
            print(f"round {number} under Wine: CPU {m['cpu']:.2f} % of one core,"
                  f" Wine's server {m['wine_cpu']:.2f} %", flush=True)
            rounds.append(m)
    print()
    report(min(rounds, key=lambda m: m["cpu"] + m["wine_cpu"]))


if __name__ == "__main__":
    main()
