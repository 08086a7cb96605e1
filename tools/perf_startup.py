"""Measures start-up: from exec to a white drawing area on the screen, for the program and for a bare Qt
window (tools/bare_window.cpp: the same title, place and size, a button and a white 670 x 632 image).

Both run on one private Xvfb server, one start after the other, taking turns, so that whatever else the
machine does falls on both alike. Each start is watched from outside the process:

- The clock starts just before the program is started (fork and exec) and stops when the drawing area
  (the client rectangle 26, 16, 670 x 632) is white on the screen. The script asks the X server for
  every new top-level window (CreateNotify on the root) and for every drawing on it (DAMAGE events), and
  reads back the area's edges and middle lines after each drawing, so it needs no polling of its own.
- Processor time is the time that all the process's threads have run on a processor by that moment, from
  /proc/<pid>/task/*/schedstat (nanoseconds). Both clocks are read as soon as the drawing is reported,
  before its pixels are read back, and kept if the area turns out white.

The first start of each is left out (it fills the file cache); then each program is started `--starts`
times (at least ten). The figures are the medians, and the goal is at most 1.2 times the bare window's
in the same run, for the wall time and for the processor time.

Usage: perf_startup.py [BUILD_DIR] [--starts N]; BUILD_DIR holds kruhy and bare_window (default: build).
"""

import argparse
import glob
import os
import select
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "app"))

from Xlib import X, error  # noqa: E402
from Xlib.ext import damage  # noqa: E402

from form1 import IMAGE1, TITLE, WHITE  # noqa: E402
from xharness import XServer  # noqa: E402

GOAL = 1.2              # at most, the program's median over the bare window's
TIMEOUT = 20.0          # seconds a start may take before the run fails


def processor_seconds(pid):
    """The processor time of every thread of the process so far, in seconds."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as stat:
                total += int(stat.read().split()[0])
        except (OSError, ValueError, IndexError):   # a thread that ended meanwhile
            pass
    return total / 1e9


class StartWatch:
    """Watches one private X server for programs' first frames."""

    def __init__(self, x):
        self.x = x
        self.display = x.display
        self.root = self.display.screen().root
        # A window may go before its damage is asked for; such errors are of no interest here.
        self.display.set_error_handler(lambda *args: None)
        self.display.damage_query_version()
        self.damage_event = self.display.extension_event.DamageNotify
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    def white(self, window):
        """Whether the drawing area of the window is white on the screen: its four edges and its middle
        row and column, read back from the server."""
        left, top, width, height = IMAGE1
        try:
            origin = window.translate_coords(self.root, 0, 0)
            x0, y0 = -origin.x + left, -origin.y + top
            lines = ((x0, y0, width, 1), (x0, y0 + height - 1, width, 1), (x0, y0 + height // 2, width, 1),
                     (x0, y0, 1, height), (x0 + width - 1, y0, 1, height), (x0 + width // 2, y0, 1, height))
            for x, y, w, h in lines:
                if x < 0 or y < 0 or x + w > self.x.width or y + h > self.x.height:
                    return False
                data = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
                pixel = bytes((WHITE & 0xFF, WHITE >> 8 & 0xFF, WHITE >> 16 & 0xFF))
                if any(data[i:i + 3] != pixel for i in range(0, len(data), 4)):
                    return False
            return True
        except error.XError:
            return False

    def start(self, program, helpers=()):
        """Starts the program, a path or a command line; returns (wall seconds, processor seconds) to its
        white drawing area. The processor time includes what the processes `helpers` (PIDs of servers that
        work for the program, such as Wine's) spent meanwhile."""
        candidates = {}                  # windows created since the start: whether they are the program's
        environment = self.x.environment()
        command = [program] if isinstance(program, str) else list(program)
        helpers_before = sum(processor_seconds(pid) for pid in helpers)
        began = time.monotonic()
        process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            while True:
                changed = False
                while self.display.pending_events():
                    event = self.display.next_event()
                    if event.type == X.CreateNotify:
                        try:
                            event.window.damage_create(damage.DamageReportRawRectangles)
                            candidates[event.window.id] = None
                        except error.XError:
                            pass
                    elif event.type == self.damage_event:
                        changed = True
                if changed:
                    # Both are read as the drawing arrives, before the pixels are read back.
                    wall = time.monotonic() - began
                    cpu = processor_seconds(process.pid) + sum(processor_seconds(pid) for pid in helpers) \
                        - helpers_before
                    for window in self.framed(candidates):
                        if self.white(window):
                            return wall, cpu
                if process.poll() is not None:
                    raise RuntimeError(f"{command[-1]} ended with status {process.returncode}")
                if time.monotonic() - began > TIMEOUT:
                    raise RuntimeError(f"{command[-1]} showed no white drawing area in {TIMEOUT:g} s")
                select.select([self.display.fileno()], [], [], 0.05)
        finally:
            process.kill()
            process.wait()
            self.display.sync()
            while self.display.pending_events():
                self.display.next_event()

    def framed(self, candidates):
        """The candidate windows that are the program's window: mapped and called Form1."""
        found = []
        for wid, known in candidates.items():
            window = self.display.create_resource_object("window", wid)
            if known is None:
                try:
                    name = window.get_wm_name()
                    mapped = window.get_attributes().map_state == X.IsViewable
                except error.XError:
                    candidates[wid] = False
                    continue
                if not mapped:
                    continue
                candidates[wid] = known = name == TITLE
            if known:
                found.append(window)
        return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"),
                        help="the build folder that holds kruhy and bare_window")
    parser.add_argument("--starts", type=int, default=15, help="starts of each program, at least 10")
    args = parser.parse_args()
    if args.starts < 10:
        sys.exit("--starts must be at least 10")
    build = os.path.abspath(args.build)
    programs = {"kruhy": os.path.join(build, "kruhy"), "bare window": os.path.join(build, "bare_window")}
    for path in programs.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing; build it first (cmake --build {args.build} --target kruhy bare_window)")

    figures = {name: [] for name in programs}
    with XServer() as x:
        watch = StartWatch(x)
        for path in programs.values():
            watch.start(path)
        for _ in range(args.starts):
            for name, path in programs.items():
                figures[name].append(watch.start(path))

    print(f"start-up to a white drawing area, median of {args.starts} interleaved starts each")
    print(f"{'program':<14} {'wall (ms)':>10} {'range':>13} {'processor (ms)':>15} {'range':>13}")
    medians = {}
    for name, runs in figures.items():
        walls = [1000 * wall for wall, _ in runs]
        cpus = [1000 * cpu for _, cpu in runs]
        medians[name] = statistics.median(walls), statistics.median(cpus)
        print(f"{name:<14} {medians[name][0]:>10.1f} {min(walls):>6.0f}-{max(walls):<6.0f}"
              f" {medians[name][1]:>15.1f} {min(cpus):>6.0f}-{max(cpus):<6.0f}")
    for index, figure in enumerate(("wall", "processor")):
        ratio = medians["kruhy"][index] / medians["bare window"][index]
        print(f"{figure} time over the bare window's: {ratio:.2f} (goal <= {GOAL:g})"
              f" {'ok' if ratio <= GOAL else 'MISSED'}")


if __name__ == "__main__":
    main()
