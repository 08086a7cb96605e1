"""Measures the Windows build, kruhy.exe, under Wine beside a bare Win32 program that shows the same ball
(tools/bare_win32.cpp, build-windows/bare_win32.exe): ticks per second, the processor time of the program
and of Wine's server, the X server's time, memory, and the start-up, each as a ratio to the bare program's.

Both run on one private Xvfb server in one Wine session with a prefix of its own (tests/app/wine.py),
taking turns round by round, so that other load on the machine falls on both alike. Everything is watched
from outside the processes, with the tools of perf_window.py and perf_startup.py:

- The ball runs with N = 100 for 10 seconds: kruhy.exe after "Snake" with 100 in the entry above it, the
  bare program from its start (`bare_win32.exe 100`). Ticks are counted from the X server's DAMAGE events
  on the drawing area: Wine copies what a program repainted to the X window as one rectangle a frame.
- Processor time is utime + stime of /proc/<pid>/stat: of the program (under Wine the `wine` process
  becomes the program's own) and of the prefix's Wine server, which keeps the programs' timers and passes
  their messages; the figure with a target is their sum. The X server's time is given beside it.
- Resident memory is VmRSS of the program, sampled every second.
- Before the ball, each runs with N = 0 for a few seconds: the timer ticks and nothing is drawn.
- The pointer: kruhy.exe is driven with clicks, and the pointer then rests on "Snake". Wine's version 6
  button tracks a pointer that rests on it after a click by a 10 ms system timer (it asks TrackMouseEvent
  for a hover time of 1 ms; Windows notices the pointer's leaving without polling), which costs as much as
  a third of the ball. So both programs are measured with the pointer outside their windows, and kruhy.exe
  once more after a click on "Snake" with the pointer left on it, which is shown on a line of its own.
- Start-up: from just before `wine` is started to the drawing area white on the screen, wall time and the
  processor time of the program and of Wine's server by then (perf_startup.StartWatch); the median of
  `--starts` interleaved starts each, after one start of each that is left out.

Each program's ball table is that of its round with the least processor time, since other load only ever
adds. The goals: kruhy.exe's processor time at most 1.1 times the bare program's, its start-up at most
1.2 times, both in the same run.

Usage: perf_wine.py [--seconds S] [--rounds R] [--starts N]; the programs are build-windows/kruhy.exe and
build-windows/bare_win32.exe (make windows; cmake --build build-windows --target bare_win32).
"""

import argparse
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "app"))

from form1 import BUTTON3, EDIT1, IMAGE1, TITLE, centre  # noqa: E402
from perf_startup import StartWatch  # noqa: E402
from perf_window import DamageWatch, cpu_seconds, frames, percentile, rss_megabytes  # noqa: E402
from wine import WINDOWS_BUILD, WINDOWS_PROGRAM, Wine, require  # noqa: E402

BARE_PROGRAM = os.path.join(WINDOWS_BUILD, "bare_win32.exe")

WARM_UP_SECONDS = 1.0
BASELINE_SECONDS = 5.0
# Where the pointer waits while a program is measured: a corner of the screen, outside both windows.
POINTER_AWAY = (5, 5)

GOALS = {"cpu": 1.1, "startup": 1.2}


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


class Sample:
    """The processor time of the program, of Wine's server and of the X server over a stretch of wall time,
    with the frames that the drawing area showed meanwhile."""

    def __init__(self, session, pid, watch, seconds):
        server, wine = session.process.pid, wine_server_pid(session)
        rss = [rss_megabytes(pid)]
        before = cpu_seconds(pid), cpu_seconds(wine), cpu_seconds(server), time.monotonic()
        self.events = watch.collect(seconds, lambda: rss.append(rss_megabytes(pid)))
        after = cpu_seconds(pid), cpu_seconds(wine), cpu_seconds(server), time.monotonic()
        rss.append(rss_megabytes(pid))
        self.seconds = after[3] - before[3]
        self.program, self.wine, self.x = (100 * (b - a) / self.seconds for a, b in zip(before[:3], after[:3]))
        self.cpu = self.program + self.wine
        self.rss_start, self.rss_end = rss[0], rss[-1]
        self.frames = frames(self.events)
        self.ticks = len(self.frames) / self.seconds


def measure_kruhy(session, seconds):
    """kruhy.exe: the empty ticks, the ball with the pointer away, and the ball with the pointer on "Snake"."""
    app = session.start(WINDOWS_PROGRAM)
    try:
        form = session.window(TITLE)
        watch = DamageWatch(session, form, IMAGE1)
        start_ball(session, form, "0")
        session.move_pointer(*POINTER_AWAY)
        watch.collect(WARM_UP_SECONDS)
        baseline = Sample(session, app.pid, watch, BASELINE_SECONDS)

        start_ball(session, form, "100")
        session.move_pointer(*POINTER_AWAY)
        watch.collect(WARM_UP_SECONDS)
        ball = Sample(session, app.pid, watch, seconds)

        # "Snake" again, the pointer left where it clicked, as a user leaves it.
        start_ball(session, form, "100")
        watch.collect(WARM_UP_SECONDS)
        on_button = Sample(session, app.pid, watch, seconds)
        if app.poll() is not None:
            raise RuntimeError(f"kruhy.exe ended with status {app.returncode}")
    finally:
        stop(session, app)
    return {"baseline": baseline, "ball": ball, "on_button": on_button}


def measure_bare(session, seconds):
    """The bare program: the empty ticks and the ball, each a start of its own, the pointer away."""
    samples = {}
    for name, size, length in (("baseline", "0", BASELINE_SECONDS), ("ball", "100", seconds)):
        app = session.start(BARE_PROGRAM, size)
        try:
            form = session.window(TITLE)
            watch = DamageWatch(session, form, IMAGE1)
            session.move_pointer(*POINTER_AWAY)
            watch.collect(WARM_UP_SECONDS)
            samples[name] = Sample(session, app.pid, watch, length)
            if app.poll() is not None:
                raise RuntimeError(f"bare_win32.exe ended with status {app.returncode}")
        finally:
            stop(session, app)
    return samples


def stop(session, app):
    if app.poll() is None:
        app.kill()
    app.wait()
    session.wait_gone(TITLE)


def ball_figures(sample):
    intervals = [b[0] - a[0] for a, b in zip(sample.frames, sample.frames[1:])]
    if len(intervals) < 1:
        raise RuntimeError(f"only {len(sample.frames)} frames seen in {sample.seconds:.1f} s")
    return {
        "ticks": sample.ticks, "median": statistics.median(intervals), "p99": percentile(intervals, 0.99),
        "area": statistics.median(area for _, area in sample.frames),
    }


def report(kruhy, bare, startup, starts):
    """Prints the two programs side by side; returns whether both goals were met."""
    k, b = kruhy["ball"], bare["ball"]
    kf, bf = ball_figures(k), ball_figures(b)
    on = kruhy["on_button"]

    def row(name, value_k, value_b, digits=2, ratio=True):
        text_ratio = f"{value_k / value_b:.2f}" if ratio and value_b else ""
        print(f"{name:<44} {value_k:>10.{digits}f} {value_b:>10.{digits}f} {text_ratio:>7}")

    print(f"ball with N = 100 under Wine, {k.seconds:.1f} s each, the pointer outside the window"
          f" ({len(k.frames)} and {len(b.frames)} frames)")
    print(f"{'figure':<44} {'kruhy.exe':>10} {'bare':>10} {'ratio':>7}")
    row("ticks per second", kf["ticks"], bf["ticks"], 1)
    row("tick interval, median (ms)", kf["median"], bf["median"], 0, ratio=False)
    row("tick interval, 99th percentile (ms)", kf["p99"], bf["p99"], 0, ratio=False)
    row("CPU of the program, % of one core", k.program, b.program)
    row("CPU of Wine's server", k.wine, b.wine)
    row("CPU of both together", k.cpu, b.cpu)
    row("CPU of both with N = 0", kruhy["baseline"].cpu, bare["baseline"].cpu)
    row("X server's CPU, % of one core", k.x, b.x)
    row("resident memory at start (MB)", k.rss_start, b.rss_start, 1)
    row("resident memory at end (MB)", k.rss_end, b.rss_end, 1)
    row("pixels repainted per tick, median", kf["area"], bf["area"], 0, ratio=False)
    row("start-up, wall time (ms)", startup["kruhy.exe"][0], startup["bare"][0], 1)
    row("start-up, processor time (ms)", startup["kruhy.exe"][1], startup["bare"][1], 1)
    print(f"the pointer resting on \"Snake\": kruhy.exe {on.cpu:.2f} % (program {on.program:.2f},"
          f" Wine's server {on.wine:.2f}, X server {on.x:.2f}), {on.ticks:.1f} ticks per second;"
          f" {on.cpu / b.cpu:.2f} of the bare program's")
    print(f"start-up: median of {starts} interleaved starts each")
    met = True
    for name, value, goal in (("processor time", k.cpu / b.cpu, GOALS["cpu"]),
                              ("start-up wall time", startup["kruhy.exe"][0] / startup["bare"][0], GOALS["startup"]),
                              ("start-up processor time", startup["kruhy.exe"][1] / startup["bare"][1],
                               GOALS["startup"])):
        print(f"kruhy.exe's {name} over the bare program's: {value:.2f} (goal <= {goal:g})"
              f" {'ok' if value <= goal else 'MISSED'}")
        met = met and value <= goal
    return met


def measure_startup(session, starts, programs):
    """The median wall and processor times in milliseconds to the white drawing area, per program of
    `programs` (name: the .exe's path), the starts interleaved. One start of each is left out: the first
    start of a program loads its files from the disk."""
    watch = StartWatch(session)
    wine = wine_server_pid(session)
    commands = {name: ["wine", program] for name, program in programs.items()}
    for command in commands.values():
        watch.start(command, helpers=(wine,))
        session.wait_gone(TITLE)
    runs = {name: [] for name in commands}
    for _ in range(starts):
        for name, command in commands.items():
            runs[name].append(watch.start(command, helpers=(wine,)))
            session.wait_gone(TITLE)
    return {name: (1000 * statistics.median(w for w, _ in r), 1000 * statistics.median(c for _, c in r))
            for name, r in runs.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each measurement of the ball")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the ball, each program once a round")
    parser.add_argument("--starts", type=int, default=15, help="starts of each program, at least 5")
    args = parser.parse_args()
    if args.starts < 5:
        sys.exit("--starts must be at least 5")
    try:
        require(WINDOWS_PROGRAM)
        require(BARE_PROGRAM)
    except AssertionError as error:
        sys.exit(str(error))
    rounds = {"kruhy": [], "bare": []}
    with Wine() as session:
        for number in range(1, args.rounds + 1):
            # The order changes every round, so that neither always runs right after the other's start.
            order = (("kruhy", measure_kruhy), ("bare", measure_bare))
            for name, measure in order if number % 2 else reversed(order):
                m = measure(session, args.seconds)
                rounds[name].append(m)
                print(f"round {number}, {name}: CPU {m['ball'].cpu:.2f} % of one core (program"
                      f" {m['ball'].program:.2f}, Wine's server {m['ball'].wine:.2f})", flush=True)
        startup = measure_startup(session, args.starts, {"kruhy.exe": WINDOWS_PROGRAM, "bare": BARE_PROGRAM})
    print()
    best = {name: min(r, key=lambda m: m["ball"].cpu) for name, r in rounds.items()}
    report(best["kruhy"], best["bare"], startup, args.starts)


if __name__ == "__main__":
    main()
