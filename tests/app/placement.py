"""Where the window stands on real screens: the X servers, window manager, panel, Wine prefix and
compositor that the placement tests and the measuring tool (tools/placement_table.py) share.

Each measure_* function starts the program on a desktop of a given screen size and scale, waits until
its window holds still, and returns a Placement: the window's frame, its client area and the work area,
in screen pixels, and the window's picture. The desktops are made once per screen size and reused for
every scale, since a server, a prefix or a compositor costs more to start than the program.
"""

import contextlib
import os
import time
from dataclasses import dataclass

from Xlib import X, Xatom, Xutil

from form1 import IMAGE1, TITLE, WHITE
from orca_session import WindowManager
from wayland import Sway
from wine import Wine
from xharness import XServer, wait_for

# The screens of the tests and of the table, and the desktop's scales, as Xft.dpi and LogPixels give them.
SCREENS = ((1366, 768), (1920, 1080), (2560, 1440))
DPIS = (96, 120, 144, 168, 192)
SWAY_SCALES = (1.5, 2)
# A panel as tall as a desktop's task bar at 100 %, growing with the scale.
PANEL_ROWS = 40


@dataclass
class Placement:
    """What a desktop shows of the window, in screen pixels: (left, top, width, height) each."""
    frame: tuple
    client: tuple
    work_area: tuple
    picture: object = None
    # The window's X window, where the desktop is an X server.
    window: object = None

    def inside(self):
        """Whether the frame lies whole within the work area."""
        fl, ft, fw, fh = self.frame
        wl, wt, ww, wh = self.work_area
        return wl <= fl and wt <= ft and fl + fw <= wl + ww and ft + fh <= wt + wh


def set_dpi(x, dpi):
    """Sets the server's Xft.dpi, as a desktop does for its scale; programs started next read it."""
    import subprocess
    subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, check=True,
                   env={**os.environ, "DISPLAY": x.name})


def work_area(x):
    """The work area that the window manager publishes (_NET_WORKAREA), or the whole screen without one."""
    root = x.display.screen().root
    prop = root.get_full_property(x.display.intern_atom("_NET_WORKAREA"), X.AnyPropertyType)
    if prop and len(prop.value) >= 4:
        return tuple(int(v) for v in prop.value[:4])
    return 0, 0, x.width, x.height


def forget_window_manager(x):
    """Removes what a window manager that has ended left on the root window, which outlives it on a
    server that is not reset: its work area above all, which a program would still read."""
    root = x.display.screen().root
    for name in ("_NET_WORKAREA", "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST",
                 "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW"):
        root.delete_property(x.display.intern_atom(name))
    x.display.sync()


def frame_extents(x, window):
    """(left, right, top, bottom) of the frame that the window manager put around the window."""
    prop = window.get_full_property(x.display.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    return tuple(int(v) for v in prop.value[:4]) if prop and len(prop.value) >= 4 else (0, 0, 0, 0)


def steady(measure, settle=0.6, what="a measure that holds still"):
    """measure()'s value once it has stayed the same for `settle` seconds; fails when it has not within
    the harness's deadline."""
    last = measure()
    since = time.monotonic()

    def settled():
        nonlocal last, since
        now = measure()
        if now != last:
            last, since = now, time.monotonic()
        return time.monotonic() - since >= settle
    wait_for(settled, interval=0.1, what=what)
    return last


def steady_geometry(x, window, settle=0.6):
    """The window's client area once it has stood still for `settle` seconds."""
    return steady(lambda: x.geometry(window), settle, what="the window to stand still")


@contextlib.contextmanager
def panel(x, rows):
    """A dock along the bottom of the screen that keeps `rows` rows for itself (_NET_WM_STRUT_PARTIAL),
    as a desktop's task bar does; the window manager leaves them out of the work area."""
    d = x.display
    screen = d.screen()
    window = screen.root.create_window(0, x.height - rows, x.width, rows, 0, screen.root_depth,
                                       background_pixel=screen.black_pixel)
    window.change_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                           [d.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
    window.change_property(d.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                           [0, 0, 0, rows, 0, 0, 0, 0, 0, 0, 0, x.width - 1])
    window.change_property(d.intern_atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, rows])
    # The panel's own place, which the window manager then keeps instead of choosing one.
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition | Xutil.USSize | Xutil.PSize,
                               x=0, y=x.height - rows, width=x.width, height=rows)
    # A window manager that has just taken the screen may not manage a dock mapped in its first moments
    # yet: the dock is mapped again until the work area leaves its rows out.
    for _ in range(10):
        window.map()
        d.sync()
        try:
            wait_for(lambda: work_area(x)[3] == x.height - rows or None, timeout=2,
                     what="the panel's rows out of the work area")
            break
        except AssertionError:
            window.unmap()
            d.sync()
    else:
        raise AssertionError("the window manager left the panel's rows in the work area")
    try:
        yield window
    finally:
        window.destroy()
        d.sync()


def named_window(x, name, mapped=True):
    """The window called `name`: a top-level window, or one that a window manager has put into a frame
    of its own. Mapped, unless `mapped` is false: Wine leaves a window unmapped that lies wholly off
    the screen, and its place still counts."""
    x.display.sync()
    for top in x.display.screen().root.query_tree().children:
        try:
            if mapped and top.get_attributes().map_state != X.IsViewable:
                continue
            for window in [top] + list(top.query_tree().children):
                if window.get_wm_name() in (name, name.encode()):
                    return window
        except Exception:   # the window went away meanwhile
            continue
    return None


def measure_window(x, app, window_manager):
    """The Placement of the program's window `TITLE` on the X server (Linux program or Wine)."""
    try:
        form = wait_for(lambda: named_window(x, TITLE), timeout=10, what=f"window {TITLE!r}")
    except AssertionError:
        form = wait_for(lambda: named_window(x, TITLE, mapped=False), what=f"window {TITLE!r}")
    try:
        wait_for(lambda: x.grab(form, IMAGE1[0] + 40, IMAGE1[1] + 40, 1, 1).all(WHITE) or None,
                 what="the first paint")
    except Exception:
        pass   # a window that lies off the screen shows no paint; its place is what counts
    client = steady_geometry(x, form)
    left, right, top, bottom = frame_extents(x, form) if window_manager else (0, 0, 0, 0)
    frame = (client[0] - left, client[1] - top, client[2] + left + right, client[3] + top + bottom)
    x.move_pointer(0, 0)
    try:
        picture = x.steady_grab(form, timeout=5)
    except Exception:
        picture = None
    return Placement(frame, client, work_area(x), picture, form)


def end(app, x):
    if app.poll() is None:
        app.kill()
        app.wait()
    wait_for(lambda: not named_window(x, TITLE, mapped=False), what="the window to go")


class X11Screen:
    """One Xvfb of a screen size for every scale and for runs with and without a window manager."""

    def __init__(self, width, height):
        self.x = XServer(width, height)

    def __enter__(self):
        self.x.__enter__()
        return self

    def __exit__(self, *exc):
        self.x.__exit__(*exc)

    def measure(self, program, dpi, window_manager, env=None, check=None, with_panel=True):
        """The Placement at Xft.dpi `dpi`; check(x, placement), if given, runs while the program does.
        The window manager comes with a panel unless `with_panel` is false, as openbox ships."""
        set_dpi(self.x, dpi)
        with contextlib.ExitStack() as stack:
            if window_manager:
                stack.callback(forget_window_manager, self.x)
                stack.enter_context(WindowManager(self.x))
                if with_panel:
                    stack.enter_context(panel(self.x, PANEL_ROWS * dpi // 96))
            app = self.x.start(program, env=env)
            try:
                placement = measure_window(self.x, app, window_manager)
                if check:
                    check(self.x, placement)
                return placement
            finally:
                end(app, self.x)


class WineScreens:
    """One Wine prefix, prepared once, shown on one Xvfb per screen size in turn. Its Wine server is
    started afresh for each screen and each LogPixels, which Wine reads as it starts."""

    def __init__(self):
        self.first = None

    def __enter__(self):
        self.first = Wine(*SCREENS[0]).__enter__()
        self.current = self.first
        return self

    def __exit__(self, *exc):
        if self.current is not self.first:
            self.current.stop_server()
            XServer.__exit__(self.current, *exc)
        self.first.__exit__(*exc)

    def on_screen(self, width, height):
        """Moves the prefix to an X server of this size."""
        if (self.current.width, self.current.height) == (width, height):
            return self.current
        self.current.stop_server()
        if self.current is not self.first:
            XServer.__exit__(self.current, None, None, None)
        session = Wine(width, height)
        XServer.__enter__(session)
        session.home, session.prefix = self.first.home, self.first.prefix
        self.current = session
        return session

    def measure(self, program, width, height, dpi, window_manager, check=None):
        """The Placement at LogPixels `dpi`; check(session, placement), if given, runs while the program does."""
        session = self.on_screen(width, height)
        session.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                     "/d", str(dpi), "/f"])
        with contextlib.ExitStack() as stack:
            if window_manager:
                stack.callback(forget_window_manager, session)
                stack.enter_context(WindowManager(session))
                stack.enter_context(panel(session, PANEL_ROWS * dpi // 96))
            session.restart_server()
            app = session.start(program)
            try:
                placement = measure_window(session, app, window_manager)
                if check:
                    check(session, placement)
                return placement
            finally:
                end(app, session)


def measure_sway(program, width, height, scale, app_id, check=None):
    """The Placement on a headless sway of this size at `scale`, the window floating at its own size.
    sway gives no work area of its own beyond the output: the output is the work area. check(sway,
    node, placement), if given, runs while the program does."""
    with Sway(width, height, scale=scale, floating=app_id) as sway:
        app = sway.start(program)
        try:
            # The window stands still and has the keyboard, which the checks type to.
            wait_for(lambda: sway.window(TITLE)["focused"], what="the window to have the focus")
            steady(lambda: (lambda node: (node["rect"], node["window_rect"]))(sway.window(TITLE)),
                   what="the window to stand still")
            node = sway.window(TITLE)
            client = tuple(round(v * scale) for v in sway.client_rect(node))
            rect = node["rect"]
            frame = tuple(round(rect[k] * scale) for k in ("x", "y", "width", "height"))
            placement = Placement(frame, client, (0, 0, width, height))
            if check:
                check(sway, node, placement)
            return placement
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
