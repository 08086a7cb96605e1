"""Runs the real program on a private X server and drives it as a person would.

Input goes through the XTEST extension, so the program receives real key and button events;
pictures are read back from the server pixel by pixel.
"""

import os
import subprocess
import tempfile
import time

from Xlib import X, XK, Xatom, display, protocol
from Xlib.ext import xtest

BUILD = os.environ.get("KRUHY_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
PROGRAM = os.path.join(BUILD, "kruhy")

# Generous, since a loaded two-core machine may be slow; every wait ends as soon as its state holds.
TIMEOUT = 20.0


def wait_for(predicate, timeout=TIMEOUT, interval=0.01, what="a state"):
    """Returns the predicate's first true value, or fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


class XServer:
    """A private Xvfb server; a context manager."""

    def __init__(self, width=1920, height=1080):
        self.width, self.height = width, height

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.display = display.Display(self.name)
        return self

    def __exit__(self, *exc):
        self.display.close()
        self.process.terminate()
        self.process.wait()

    def environment(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.name, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="kruhy-xdg-"))
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def start(self, program=PROGRAM, *args):
        """Starts a program on this server; returns its Popen."""
        return subprocess.Popen([program, *args], env=self.environment(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Windows

    def windows(self):
        """Every mapped top-level window with a name, as (window, name) pairs."""
        self.display.sync()
        found = []
        for window in self.display.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                name = window.get_wm_name()
            except Exception:   # the window went away meanwhile
                continue
            if name:
                found.append((window, name if isinstance(name, str) else name.decode()))
        return found

    def window(self, name, timeout=TIMEOUT):
        """Waits for the mapped top-level window called `name`."""
        def find():
            return next((w for w, n in self.windows() if n == name), None)
        return wait_for(find, timeout, what=f"window {name!r}")

    def geometry(self, window):
        """(x, y, width, height) of a window's client area on the screen."""
        g = window.get_geometry()
        origin = window.translate_coords(self.display.screen().root, 0, 0)
        return -origin.x, -origin.y, g.width, g.height

    def close(self, window):
        """Asks the window to close, as a window manager's close box does."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.display.flush()

    def focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()

    # Input

    def key(self, name, modifiers=()):
        """Presses and releases a key given by its keysym name ("Return", "Tab", "a"), with modifiers."""
        codes = [self.display.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise ValueError(f"no key for {name!r}")
        for c in codes:
            xtest.fake_input(self.display, X.KeyPress, c)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, c)
        self.display.sync()

    def type(self, text):
        """Types ASCII text key by key."""
        for ch in text:
            name = {" ": "space", "-": "minus", "+": "plus", ".": "period", "$": "dollar",
                    "<": "less", ">": "greater", "/": "slash"}.get(ch, ch)
            shifted = ch.isupper() or ch in "$<>+"
            self.key(name, ("Shift_L",) if shifted else ())

    def click(self, x, y, button=1):
        """Moves the pointer to the screen point and clicks."""
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()
        xtest.fake_input(self.display, X.ButtonPress, button)
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def click_in(self, window, x, y):
        """Clicks at a point of a window's client area."""
        left, top, _, _ = self.geometry(window)
        self.click(left + x, top + y)

    # Pictures

    def grab(self, window):
        """The window's client area as a Picture."""
        g = window.get_geometry()
        image = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        return Picture(g.width, g.height, image.data)


class Picture:
    """Pixels read back from the server, 32 bits each (blue, green, red, pad)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def rgb(self, x, y):
        """The pixel as 0xRRGGBB."""
        i = (y * self.width + x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return r << 16 | g << 8 | b

    def crop(self, left, top, width, height):
        rows = [self.data[((top + y) * self.width + left) * 4:((top + y) * self.width + left + width) * 4]
                for y in range(height)]
        return Picture(width, height, b"".join(rows))

    def save_png(self, path):
        """Writes the picture as an 8-bit RGB PNG."""
        import struct
        import zlib
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            row = self.data[y * self.width * 4:(y + 1) * self.width * 4]
            for i in range(0, len(row), 4):
                raw += bytes((row[i + 2], row[i + 1], row[i]))

        def chunk(kind, payload):
            return (struct.pack(">I", len(payload)) + kind + payload
                    + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
