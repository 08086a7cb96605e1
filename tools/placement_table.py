#!/usr/bin/env python3
"""Measures where the window stands on the tested screens and scales, for both programs, and prints a
Markdown table: the Linux program on Xvfb at each Xft.dpi with and without a window manager (openbox with
a 40-row panel at 100 %), on a headless sway at scales 1.5 and 2, and kruhy.exe under Wine at each
LogPixels with and without the window manager.

    tools/placement_table.py [--linux build/kruhy] [--windows build-windows/kruhy.exe] [--only x11,wine,sway]

Every place and size is in screen pixels: "frame" is the frame's rectangle as the desktop shows it
(the client area alone without a window manager), "client" the client area's, "work" the work area's.
"""

import argparse
import concurrent.futures
import os
import sys
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "app"))

from placement import DPIS, SCREENS, SWAY_SCALES, WineScreens, X11Screen, measure_sway  # noqa: E402


def rectangle(rect):
    left, top, width, height = rect
    return f"{width}×{height} at ({left}, {top})"


def row(program, desktop, screen, scale, placement):
    if placement is None:
        return f"| {program} | {desktop} | {screen[0]}×{screen[1]} | {scale} | no window | | |"
    fl, ft, fw, fh = placement.frame
    wl, wt, ww, wh = placement.work_area
    if placement.inside():
        shown = "yes"
    elif (fw > ww or fh > wh) and (fl, ft) == (wl, wt):
        shown = "cannot fit: at the top left"
    else:
        shown = "**no**"
    return (f"| {program} | {desktop} | {screen[0]}×{screen[1]} | {scale} | {rectangle(placement.client)} | "
            f"{rectangle(placement.frame)} | {shown} |")


def measured(function, *args):
    try:
        return function(*args)
    except Exception as error:   # a window that never shows is a row of its own
        print(f"{args}: {error}", file=sys.stderr)
        return None


def x11_rows(program, screen):
    rows = []
    with X11Screen(*screen) as x:
        for window_manager in (False, True):
            for dpi in DPIS:
                placement = measured(x.measure, program, dpi, window_manager)
                desktop = "X11, openbox and panel" if window_manager else "X11, no window manager"
                rows.append(row("Linux", desktop, screen, f"Xft.dpi {dpi}", placement))
    return rows


def wine_rows(program):
    rows = []
    with WineScreens() as wine:
        for screen in SCREENS:
            for window_manager in (False, True):
                for dpi in DPIS:
                    placement = measured(wine.measure, program, *screen, dpi, window_manager)
                    desktop = "Wine, openbox and panel" if window_manager else "Wine, no window manager"
                    rows.append(row("Windows", desktop, screen, f"LogPixels {dpi}", placement))
    return rows


def sway_rows(program, app_id):
    rows = []
    for screen in SCREENS:
        for scale in SWAY_SCALES:
            placement = measured(measure_sway, program, *screen, scale, app_id)
            rows.append(row("Linux", "sway", screen, f"scale {scale}", placement))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux", default=os.path.join(ROOT, "build", "kruhy"))
    parser.add_argument("--windows", default=os.path.join(ROOT, "build-windows", "kruhy.exe"))
    parser.add_argument("--app-id", default=os.environ.get("KRUHY_APP_ID", "sk.kruhy.Kruhy"))
    parser.add_argument("--only", default="x11,wine,sway")
    options = parser.parse_args()
    kinds = options.only.split(",")
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(SCREENS) + 2) as pool:
        jobs = []
        if "x11" in kinds:
            jobs += [pool.submit(x11_rows, os.path.abspath(options.linux), screen) for screen in SCREENS]
        if "wine" in kinds:
            jobs.append(pool.submit(wine_rows, os.path.abspath(options.windows)))
        if "sway" in kinds:
            jobs.append(pool.submit(sway_rows, os.path.abspath(options.linux), options.app_id))
        rows = [line for job in jobs for line in job.result()]
    print("| program | desktop | screen | scale | client area | frame | frame in the work area |")
    print("|---|---|---|---|---|---|---|")
    print("\n".join(rows))
    print(f"\n{time.monotonic() - started:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
