"""Runs the real program on a private virtual KWin (KDE Plasma's compositor) on Wayland, driven over AT-SPI.
Its output may have a fractional scale; the windows' frames and client areas are KWin's own, asked
through its scripting, whose print() lines go to KWin's log.

kwin_wayland carries a file capability that this sandbox refuses to execute, so a copy without it runs,
under the name kwin_wayland, which KWin needs. Its session bus is the accessibility test's own.

Screenshots come from KWin's ScreenShot2 interface, which answers only a program that an installed
desktop entry names with that interface among its X-KDE-DBUS-Restricted-Interfaces. A copy of the
Python interpreter, named by such an entry in the private home, takes them in a child process: the raw
pixels come through a pipe, 32-bit BGRA (format 6) with the stride that KWin answers.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

from atspi import AccessibilityBus, _end_with_parent
from scaled import to_picture
from xharness import TIMEOUT, Desktop, wait_for

DISPLAY_NAME = "wayland-kruhy"
DESKTOP_ENTRY = """[Desktop Entry]
Type=Application
Name=kruhy test screenshots
Exec={program}
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
"""

# Run by the interpreter's copy: writes the workspace's pixels to a PNG file.
SCREENSHOT = """
import os, sys
import dbus
from PIL import Image
bus = dbus.bus.BusConnection(sys.argv[1])
screenshots = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
read_end, write_end = os.pipe()
reply = screenshots.CaptureWorkspace({}, dbus.types.UnixFd(write_end))
os.close(write_end)
chunks = []
while chunk := os.read(read_end, 1 << 20):
    chunks.append(chunk)
if int(reply["format"]) != 6:
    sys.exit(f"pixels of format {int(reply['format'])}, not 32-bit BGRA")
width, height, stride = (int(reply[key]) for key in ("width", "height", "stride"))
Image.frombuffer("RGBA", (width, height), b"".join(chunks), "raw", "BGRA", stride, 1).save(sys.argv[2])
"""


# Run by KWin's scripting: each window's frame and client area and its output, in logical pixels.
GEOMETRY_SCRIPT = """
const windows = workspace.clientList();
for (let i = 0; i < windows.length; ++i) {
    const w = windows[i];
    // The buffer is the client's own surface: the client area, as KWin draws the frame.
    const frame = w.frameGeometry, client = w.bufferGeometry;
    const output = workspace.clientArea(KWin.FullScreenArea, w);
    print("{marker}" + JSON.stringify({caption: w.caption, frame: [frame.x, frame.y, frame.width, frame.height],
        client: [client.x, client.y, client.width, client.height],
        output: [output.x, output.y, output.width, output.height]}));
}
print("{marker}end");
"""


class KWin(Desktop):
    """A private virtual KWin with one output of `width` x `height` logical pixels at `scale`; a context
    manager. It brings its own session bus with the accessibility bus, and its own home and runtime
    folders."""

    def __init__(self, width=1920, height=1080, scale=1, session=None, xwayland_scale=None):
        self.width, self.height, self.scale = width, height, scale
        # With a scale for Xwayland, KWin starts Xwayland too, with Plasma's "legacy applications
        # apply scaling themselves": X11 clients get the output in screen pixels and scale themselves.
        self.xwayland_scale = xwayland_scale
        self.x_display = None
        self.scripts = 0
        # A session bus with the accessibility bus that outlives this KWin, for a test that starts
        # KWin again: the screen reader's library stays with the first accessibility bus it meets.
        self.shared_session = session

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="kruhy-kwin-")
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.home)
        os.mkdir(self.runtime, 0o700)
        self.log = open(os.path.join(self.folder, "kwin.log"), "w")
        self.session = None
        self.process = None
        try:
            self.session = self.shared_session or AccessibilityBus().__enter__()
            self._install_screenshot_program()
            compositor = os.path.join(self.folder, "kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), compositor)
            command = [compositor, "--virtual", "--width", str(self.width), "--height", str(self.height),
                       "--scale", str(self.scale), "--socket", DISPLAY_NAME]
            if self.xwayland_scale:
                command += ["--xwayland", self._xwayland_setup()]
            self.process = subprocess.Popen(command, env=self._base_environment(), cwd=self.home, stdout=self.log,
                                            stderr=subprocess.STDOUT, preexec_fn=_end_with_parent)
            wait_for(self._ready, timeout=3 * TIMEOUT, what="KWin's socket and screenshots")
            if self.xwayland_scale:
                self.x_display = wait_for(self._xwayland_ready, timeout=3 * TIMEOUT, what="KWin's Xwayland")
        except BaseException:
            self.__exit__()
            raise
        return self

    def _install_screenshot_program(self):
        """The interpreter's copy and the desktop entry that lets it take screenshots."""
        self.screenshot_python = os.path.join(self.folder, "kruhy-screenshot-python")
        shutil.copy(os.path.realpath(sys.executable), self.screenshot_python)
        applications = os.path.join(self.home, ".local", "share", "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "kruhy-screenshot-python.desktop"), "w") as file:
            file.write(DESKTOP_ENTRY.format(program=self.screenshot_python))

    def _xwayland_setup(self):
        """Writes the private kwinrc with the scale for Xwayland, and the program that KWin starts once
        Xwayland runs, which writes down the X display that KWin gives it; returns that program's path.
        KWin picks a free display itself, with its lock file and sockets."""
        config = os.path.join(self.home, ".config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kwinrc"), "w") as file:
            file.write(f"[Xwayland]\nScale={self.xwayland_scale:g}\n")
        self.display_file = os.path.join(self.folder, "x-display")
        program = os.path.join(self.folder, "write-display")
        with open(program, "w") as file:
            file.write(f'#!/bin/sh\nprintf "%s" "$DISPLAY" > "{self.display_file}.part" && '
                       f'mv "{self.display_file}.part" "{self.display_file}"\n')
        os.chmod(program, 0o755)
        return program

    def _xwayland_ready(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"kwin_wayland ended with status {self.process.returncode}; see {self.log.name}")
        if not os.path.exists(self.display_file):
            return None
        with open(self.display_file) as file:
            return file.read().strip() or None

    def _base_environment(self):
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE")}
        environment.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, DBUS_SESSION_BUS_ADDRESS=self.session.address,
                           XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                           XDG_DATA_HOME=os.path.join(self.home, ".local", "share"))
        return environment

    def _ready(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"kwin_wayland ended with status {self.process.returncode}; see {self.log.name}")
        if not os.path.exists(os.path.join(self.runtime, DISPLAY_NAME)):
            return False
        try:
            self.screenshot()
        except RuntimeError:
            return False
        return True

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.session and self.session is not self.shared_session:
            self.session.__exit__(None, None, None)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def environment(self):
        """The environment of a native Wayland client of this compositor, as a Plasma session gives it."""
        environment = self._base_environment()
        environment.update(WAYLAND_DISPLAY=DISPLAY_NAME, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE",
                           QT_QPA_PLATFORM="wayland")
        return environment

    def x_environment(self, dpi):
        """The environment of an X11 client of this KWin's Xwayland, as a Plasma session gives it, with
        the X resources' Xft.dpi set to `dpi` (the client scales itself)."""
        environment = self._base_environment()
        environment.update(DISPLAY=self.x_display, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE",
                           QT_QPA_PLATFORM="xcb")
        subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, check=True,
                       env=environment, timeout=TIMEOUT)
        return environment

    def screenshot(self):
        """The whole workspace as a Picture."""
        path = os.path.join(self.folder, "screen.png")
        done = subprocess.run([self.screenshot_python, "-c", SCREENSHOT, self.session.address, path],
                              env=self._base_environment(), capture_output=True, text=True, timeout=TIMEOUT)
        if done.returncode:
            raise RuntimeError(f"KWin took no screenshot: {done.stderr.strip()}")
        with Image.open(path) as image:
            return to_picture(image)

    def window_geometries(self):
        """What KWin itself knows of each window, asked through its scripting: {caption: {"frame":
        (left, top, width, height), "client": ..., "output": ...}} in logical pixels."""
        import dbus
        self.scripts += 1
        marker = f"kruhy-geometry-{self.scripts}:"
        path = os.path.join(self.folder, f"geometry{self.scripts}.js")
        with open(path, "w") as file:
            file.write(GEOMETRY_SCRIPT.replace("{marker}", marker))
        bus = dbus.bus.BusConnection(self.session.address)
        try:
            scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
            scripting.loadScript(path, f"kruhy{self.scripts}", signature="ss")
            scripting.start()

            def printed():
                self.log.flush()
                with open(self.log.name) as log:
                    lines = [line.split(marker, 1)[1].strip() for line in log if marker in line]
                return lines if lines and lines[-1] == "end" else None
            lines = wait_for(printed, what="KWin's answer about its windows")
            scripting.unloadScript(f"kruhy{self.scripts}")
        finally:
            bus.close()
        found = {}
        for line in lines[:-1]:
            window = json.loads(line)
            found[window["caption"]] = {key: tuple(round(v) for v in window[key]) for key in ("frame", "client", "output")}
        return found

    def save_screenshot(self, path):
        """The whole workspace in the output's own pixels, saved as a PNG file."""
        done = subprocess.run([self.screenshot_python, "-c", SCREENSHOT.replace("({}", "({'native-resolution': True}"),
                               self.session.address, path], env=self._base_environment(), capture_output=True,
                              text=True, timeout=TIMEOUT)
        if done.returncode:
            raise RuntimeError(f"KWin took no screenshot: {done.stderr.strip()}")
