"""Runs the real program on a private virtual KWin (KDE Plasma's compositor) on Wayland, driven over AT-SPI.

kwin_wayland carries a file capability that this sandbox refuses to execute, so a copy without it runs,
under the name kwin_wayland, which KWin needs. Its session bus is the accessibility test's own.

Screenshots come from KWin's ScreenShot2 interface, which answers only a program that an installed
desktop entry names with that interface among its X-KDE-DBUS-Restricted-Interfaces. A copy of the
Python interpreter, named by such an entry in the private home, takes them in a child process: the raw
pixels come through a pipe, 32-bit BGRA (format 6) with the stride that KWin answers.
"""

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


class KWin(Desktop):
    """A private virtual KWin with one output of `width` x `height`; a context manager. It brings its
    own session bus with the accessibility bus, and its own home and runtime folders."""

    def __init__(self, width=1920, height=1080):
        self.width, self.height = width, height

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
            self.session = AccessibilityBus().__enter__()
            self._install_screenshot_program()
            compositor = os.path.join(self.folder, "kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), compositor)
            self.process = subprocess.Popen(
                [compositor, "--virtual", "--width", str(self.width), "--height", str(self.height),
                 "--socket", DISPLAY_NAME],
                env=self._base_environment(), cwd=self.home, stdout=self.log, stderr=subprocess.STDOUT,
                preexec_fn=_end_with_parent)
            wait_for(self._ready, timeout=3 * TIMEOUT, what="KWin's socket and screenshots")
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
        if self.session:
            self.session.__exit__(None, None, None)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def environment(self):
        """The environment of a native Wayland client of this compositor, as a Plasma session gives it."""
        environment = self._base_environment()
        environment.update(WAYLAND_DISPLAY=DISPLAY_NAME, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE",
                           QT_QPA_PLATFORM="wayland")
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
