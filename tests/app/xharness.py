"""Runs the real program on a private X server and drives it as a person would.

Input goes through the XTEST extension, so the program receives real key and button events;
pictures are read back from the server pixel by pixel.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from waiting import TIMEOUT, wait_for  # noqa: E402,F401 (both also reach the tests through this module)

BUILD = os.environ.get("KRUHY_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
PROGRAM = os.path.join(BUILD, "kruhy")

# A preloaded library that slows the program's clock, so that a 10 ms timer can be watched tick by tick.
SLOW_CLOCK_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"


def slow_clock(factor):
    """Environment for start() that makes the program's clocks run `factor` times slower than real time."""
    return {"LD_PRELOAD": SLOW_CLOCK_LIBRARY, "FAKETIME": f"+0 x{1 / factor:g}",
            # A sanitizer build wants its runtime loaded first; the preloaded clock does no harm to it.
            "ASAN_OPTIONS": "verify_asan_link_order=0:" + os.environ.get("ASAN_OPTIONS", "")}


class Desktop:
    """A private display server that programs are started on; environment() says how to reach it."""

    def start(self, program=PROGRAM, *args, env=None):
        """Starts a program on this server, with `env` added to its environment; returns its Popen."""
        environment = self.environment()
        environment.update(env or {})
        return subprocess.Popen([program, *args], env=environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def steady_screenshot(self, timeout=TIMEOUT):
        """Screenshots (the server's own `screenshot()`) until two in a row are the same: no paint was
        half done."""
        previous = self.screenshot()

        def settled():
            nonlocal previous
            current = self.screenshot()
            same, previous = current == previous, current
            return current if same else None
        return wait_for(settled, timeout, what="a screen that holds still")


class XServer(Desktop):
    """A private Xvfb server; a context manager. With `dpi`, the server's resources say Xft.dpi: dpi,
    as a desktop does at a scale of dpi / 96."""

    def __init__(self, width=1920, height=1080, dpi=None):
        self.width, self.height, self.dpi = width, height, dpi
        self.bound_keys = {}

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
        # One runtime folder for the programs that this server shows, gone with the server.
        self.runtime_dir = tempfile.mkdtemp(prefix="kruhy-xdg-")
        if self.dpi:
            # The server runs with -noreset, so the resources outlive xrdb's connection.
            subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {self.dpi}\n", text=True, check=True,
                           env={**os.environ, "DISPLAY": self.name})
        return self

    def __exit__(self, *exc):
        self.display.close()
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def environment(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.name, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=self.runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    # Windows

    def top_level_windows(self):
        """The windows that programs show: the root's children, with no window manager to reparent them."""
        return self.display.screen().root.query_tree().children

    def windows(self):
        """Every mapped top-level window with a name, as (window, name) pairs."""
        self.display.sync()
        found = []
        for window in self.top_level_windows():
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

    def wait_gone(self, name, timeout=TIMEOUT):
        """Waits until no mapped top-level window is called `name`."""
        wait_for(lambda: all(n != name for _, n in self.windows()), timeout, what=f"window {name!r} to go")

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

    def resize(self, window, width, height):
        """Resizes a window as a window manager would, and waits until the server has done it."""
        window.configure(width=width, height=height)
        self.display.sync()
        wait_for(lambda: self.geometry(window)[2:] == (width, height), what=f"a {width}x{height} window")

    def focus(self, window):
        """Gives the window the keyboard focus, as a window manager does when it activates the window."""
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()

    def icons(self, window):
        """The window's icon images (_NET_WM_ICON) as Pictures, in the order the window lists them."""
        prop = window.get_full_property(self.display.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        values = list(prop.value) if prop else []
        pictures = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            pixels = values[2:2 + width * height]
            # Each pixel is 0xAARRGGBB; as little-endian bytes that is the Picture's blue, green, red, pad.
            pictures.append(Picture(width, height, b"".join(p.to_bytes(4, "little") for p in pixels)))
            values = values[2 + width * height:]
        return pictures

    def clipboard_text(self, timeout=5.0):
        """The text that the CLIPBOARD selection holds, asked of its owner as a program that pastes asks
        (UTF8_STRING); None when there is no owner or it does not answer within `timeout` seconds."""
        connection = display.Display(self.name)
        try:
            window = connection.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
            selection = connection.intern_atom("CLIPBOARD")
            target = connection.intern_atom("UTF8_STRING")
            prop = connection.intern_atom("KRUHY_PASTE")
            if connection.get_selection_owner(selection) == X.NONE:
                return None
            window.convert_selection(selection, target, prop, X.CurrentTime)
            connection.flush()
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                while connection.pending_events():
                    event = connection.next_event()
                    if event.type == X.SelectionNotify:
                        if event.property == X.NONE:
                            return None
                        value = window.get_full_property(prop, X.AnyPropertyType)
                        return value.value.decode() if value else None
                time.sleep(0.01)
            return None
        finally:
            connection.close()

    # Input

    def keycode(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise ValueError(f"no key for {name!r}")
        return code

    def key(self, name, modifiers=()):
        """Presses and releases a key given by its keysym name ("Return", "Tab", "a"), with modifiers."""
        codes = [self.keycode(m) for m in modifiers]
        code = self.keycode(name)
        for c in codes:
            xtest.fake_input(self.display, X.KeyPress, c)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, c)
        self.display.sync()

    def bind_characters(self, text):
        """Gives each character of `text` beyond ASCII a free key of its own, as a keyboard layout with
        those letters has, so that type() can type it. Call it before the program starts, which then
        reads the keymap with them."""
        info = self.display.display.info
        first, count = info.min_keycode, info.max_keycode - info.min_keycode + 1
        mapping = self.display.get_keyboard_mapping(first, count)
        # Keycode 8, the lowest, stands for no key in XKB, and a program's keyboard set-up may fail on it.
        free = [first + i for i, keysyms in enumerate(mapping) if not any(keysyms) and first + i > 8]
        for ch in dict.fromkeys(text):
            if ord(ch) < 0x80 or ch in self.bound_keys:
                continue
            # The lowest first: Wine maps only the first few keycodes that it does not know to keys of
            # its own (seven of Xvfb's), and ignores the rest.
            code = free.pop(0)
            # The keysym of a Latin-1 letter is its code point, that of any other character its code
            # point with bit 24 set.
            keysym = ord(ch) if 0xA0 <= ord(ch) <= 0xFF else 0x1000000 | ord(ch)
            self.display.change_keyboard_mapping(code, [(keysym,) * len(mapping[0])])
            self.bound_keys[ch] = code
        self.display.sync()

    def type(self, text):
        """Types text key by key, with Shift exactly where the server's keymap puts a character in a
        key's second column; a character that no key types needs bind_characters() first."""
        for ch in text:
            if ch in self.bound_keys:
                xtest.fake_input(self.display, X.KeyPress, self.bound_keys[ch])
                xtest.fake_input(self.display, X.KeyRelease, self.bound_keys[ch])
                self.display.sync()
                continue
            name = {" ": "space", "-": "minus", "+": "plus", ".": "period", "$": "dollar",
                    "<": "less", ">": "greater", "/": "slash", "%": "percent", "&": "ampersand",
                    ",": "comma", '"': "quotedbl", "\t": "Tab"}.get(ch, ch)
            keysym = XK.string_to_keysym(name)
            code, column = next(iter(self.display.keysym_to_keycodes(keysym)), (0, 0))
            if not code:
                raise ValueError(f"no key for {ch!r}")
            shift = self.display.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
            if column % 2:
                xtest.fake_input(self.display, X.KeyPress, shift)
            xtest.fake_input(self.display, X.KeyPress, code)
            xtest.fake_input(self.display, X.KeyRelease, code)
            if column % 2:
                xtest.fake_input(self.display, X.KeyRelease, shift)
            self.display.sync()

    def move_pointer(self, x, y):
        """Moves the pointer to a point of the screen."""
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()

    def click(self, x, y, button=1):
        """Moves the pointer to the screen point and clicks; returns once the click has reached the
        window under the pointer.

        A window manager that focuses a window on a click (openbox) grabs the button: the server holds
        the press and the release back until the window manager lets them through to the window, while
        keys go straight on. A key typed right after a click could then reach the control that had the
        focus before the click. So the click waits until the pointer is free of any grab, which it is
        once the window has had both events; a grab that outlasts the deadline fails the test, since the
        click has then not landed."""
        self.move_pointer(x, y)
        xtest.fake_input(self.display, X.ButtonPress, button)
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()
        root = self.display.screen().root

        def pointer_free():
            status = root.grab_pointer(False, 0, X.GrabModeAsync, X.GrabModeAsync, X.NONE, X.NONE, X.CurrentTime)
            if status != X.GrabSuccess:
                return False
            self.display.ungrab_pointer(X.CurrentTime)
            self.display.sync()
            return True
        wait_for(pointer_free, what=f"the click at ({x}, {y}) to reach its window (the pointer is still grabbed)")

    def click_in(self, window, x, y):
        """Clicks at a point of a window's client area."""
        left, top, _, _ = self.geometry(window)
        self.click(left + x, top + y)

    # Pictures

    def grab(self, window, x=0, y=0, width=None, height=None):
        """The window's client area, or the part of it from (x, y) of the given size, as a Picture.

        Where another window covers this one, the picture shows what is on the screen there."""
        g = window.get_geometry()
        width = g.width - x if width is None else width
        height = g.height - y if height is None else height
        image = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Picture(width, height, image.data)

    def grab_screen(self, x, y, width, height):
        """What the screen shows in a rectangle, whichever windows it holds."""
        return self.grab(self.display.screen().root, x, y, width, height)

    def steady_grab(self, window, *region, timeout=TIMEOUT):
        """Grabs until two grabs in a row are the same, and returns that picture: no paint was half done."""
        previous = self.grab(window, *region)

        def settled():
            nonlocal previous
            current = self.grab(window, *region)
            same, previous = current == previous, current
            return current if same else None
        return wait_for(settled, timeout, what="a picture that holds still")


class Picture:
    """Pixels read back from the server, 32 bits each (blue, green, red, pad)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def __eq__(self, other):
        """Same size and the same colours; the pad bytes do not count."""
        return (isinstance(other, Picture) and (self.width, self.height) == (other.width, other.height)
                and all(self.data[i::4] == other.data[i::4] for i in range(3)))

    def rgb(self, x, y):
        """The pixel as 0xRRGGBB."""
        i = (y * self.width + x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return r << 16 | g << 8 | b

    def crop(self, left, top, width, height):
        rows = [self.data[((top + y) * self.width + left) * 4:((top + y) * self.width + left + width) * 4]
                for y in range(height)]
        return Picture(width, height, b"".join(rows))

    def colours(self):
        """The set of colours in the picture, each 0xRRGGBB."""
        triples = zip(self.data[2::4], self.data[1::4], self.data[0::4])
        return {r << 16 | g << 8 | b for r, g, b in set(triples)}

    def all(self, colour):
        """Whether every pixel has this colour (0xRRGGBB)."""
        n = self.width * self.height
        return all(self.data[i::4] == bytes((colour >> 8 * i & 0xFF,)) * n for i in range(3))

    def bounds(self, colour):
        """The smallest (left, top, right, bottom) holding every pixel of this colour, edges included;
        None when there is none."""
        pattern = bytes((colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF))
        row_bytes = self.width * 4
        found = None
        for y in range(self.height):
            row = self.data[y * row_bytes:(y + 1) * row_bytes]
            first = _aligned(row, pattern, row.find)
            if first is None:
                continue
            last = _aligned(row, pattern, row.rfind)
            left, right = first // 4, last // 4
            if found is None:
                found = [left, y, right, y]
            else:
                found = [min(found[0], left), found[1], max(found[2], right), y]
        return tuple(found) if found else None

    def image(self):
        """The picture as a Pillow image in RGB."""
        return Image.frombytes("RGB", (self.width, self.height), self.data, "raw", "BGRX")

    def save_png(self, path):
        """Writes the picture as an 8-bit RGB PNG; the same picture always gives the same file."""
        self.image().save(path, "PNG", compress_level=9)

    @classmethod
    def load_png(cls, path):
        """Reads a PNG file; returns (picture, has_alpha). The picture keeps the alpha channel in its pad
        bytes, 255 where the file has none."""
        with Image.open(path) as image:
            if image.format != "PNG":
                raise ValueError(f"{path} is not a PNG file")
            has_alpha = "A" in image.getbands() or "transparency" in image.info
            rgba = image.convert("RGBA")
        return cls(rgba.width, rgba.height, rgba.tobytes("raw", "BGRA")), has_alpha


def _aligned(row, pattern, find):
    """The byte offset of a whole pixel matching `pattern` that find (row.find or row.rfind) reaches first."""
    forward = find == row.find
    start, end = 0, len(row)
    while True:
        i = find(pattern, start, end)
        if i < 0:
            return None
        if i % 4 == 0:
            return i
        if forward:
            start = i + 1
        else:
            end = i + len(pattern) - 1

