"""Compares the start-up of several Windows builds under Wine with the bare Win32 program's, in one Wine
session, the starts interleaved: the median wall and processor times to the white drawing area of each
program, and their ratios to the bare program's (perf_wine.py's start-up, for more than one build).

Usage: perf_wine_startup.py STARTS NAME=PROGRAM.exe ...; one of the names must be "bare", e.g.
  perf_wine_startup.py 25 before=/tmp/old/kruhy.exe after=build-windows/kruhy.exe bare=build-windows/bare_win32.exe
"""

import sys

from perf_wine import measure_startup
from wine import Wine


def main():
    if len(sys.argv) < 3 or not sys.argv[1].isdigit():
        sys.exit(__doc__)
    starts = int(sys.argv[1])
    programs = dict(argument.split("=", 1) for argument in sys.argv[2:])
    if "bare" not in programs:
        sys.exit("one program must be named bare")
    with Wine() as session:
        medians = measure_startup(session, starts, programs)
    wall, cpu = medians["bare"]
    for name, (w, c) in medians.items():
        print(f"{name:10} wall {w:6.1f} ms ({w / wall:.2f} x)  processor {c:6.1f} ms ({c / cpu:.2f} x)")


if __name__ == "__main__":
    main()
