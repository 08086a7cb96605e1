"""Runs the real program on a private headless GNOME Shell on Wayland and drives it over AT-SPI.

As root with no login manager, two things stand in for a login session: the shell runs in a mount
namespace of its own in which /run/systemd is an empty folder, so that it does not ask for a seat, and a
second private bus serves as its system bus. The session bus is the accessibility test's own, so the
program's accessible objects are on the same bus as the shell's. The headless seat has no input
devices: the tests press buttons and fill entries through the accessibility interfaces.

Screenshots come from the shell itself, which answers only a few bus names: this process owns one of
them, org.gnome.Screenshot, on the private session bus. They are in logical pixels at scale 1.
"""

import os
import shutil
import signal
import subprocess
import tempfile

import dbus
from PIL import Image

from atspi import AccessibilityBus, _end_with_parent
from scaled import to_picture
from xharness import TIMEOUT, Desktop, wait_for

DISPLAY_NAME = "wayland-kruhy"
# The mount namespace's set-up, then the shell itself in place of the shell that set it up. Where the
# machine has no /run/systemd, there is nothing to hide.
HIDE_SEATS = '{ [ ! -d /run/systemd ] || mount -t tmpfs none /run/systemd; } && exec "$@"'


class PrivateBus:
    """A private dbus-daemon with the session bus's rules, stopped by its process id; a context manager."""

    def __enter__(self):
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        preexec_fn=_end_with_parent)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            self.__exit__()
            raise RuntimeError("dbus-daemon did not start")
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()


class GnomeShell(Desktop):
    """A private headless GNOME Shell with one virtual monitor of `width` x `height`; a context manager.
    It brings its own session bus with the accessibility bus, and its own home and runtime folders."""

    def __init__(self, width=1920, height=1080, settings=()):
        self.width, self.height = width, height
        # (schema, key, value) pairs set in the shell's own settings before it starts.
        self.settings = settings

    # A start that has not answered by then is given up and made again: now and then, on a loaded
    # machine, the headless shell stops within its first second and answers nothing, not even a
    # request to end, while a start made again comes up in seconds.
    ATTEMPTS = 3
    START_TIMEOUT = 3 * TIMEOUT

    def __enter__(self):
        for attempt in range(1, self.ATTEMPTS + 1):
            try:
                return self._start()
            except RuntimeError:
                if attempt == self.ATTEMPTS:
                    raise

    def _start(self):
        self.process = None
        self.folder = tempfile.mkdtemp(prefix="kruhy-gnome-")
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.home)
        os.mkdir(self.runtime, 0o700)
        self.log = open(os.path.join(self.folder, "gnome-shell.log"), "w")
        self.started = []
        try:
            self.session = self._enter(AccessibilityBus())
            self.system = self._enter(PrivateBus())
            self.bus = dbus.bus.BusConnection(self.session.address)
            # Services that the bus starts on demand (the settings' dconf) use this test's folders too.
            environment = self._base_environment()
            bus_daemon = dbus.Interface(self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                                        "org.freedesktop.DBus")
            bus_daemon.UpdateActivationEnvironment({key: environment[key] for key in
                                                    ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME")})
            for schema, key, value in self.settings:
                subprocess.run(["gsettings", "set", schema, key, value], env=environment, check=True, timeout=TIMEOUT)
            environment["DBUS_SYSTEM_BUS_ADDRESS"] = self.system.address
            self.process = subprocess.Popen(
                ["unshare", "-m", "sh", "-c", HIDE_SEATS, "sh", "gnome-shell", "--headless", "--wayland",
                 "--no-x11", "--virtual-monitor", f"{self.width}x{self.height}", "--wayland-display",
                 DISPLAY_NAME],
                env=environment, cwd=self.home, stdout=self.log, stderr=subprocess.STDOUT,
                preexec_fn=_end_with_parent, start_new_session=True)
            # The name the shell's screenshot interface answers.
            self.bus.request_name("org.gnome.Screenshot")
            wait_for(self._ready, timeout=self.START_TIMEOUT, what="GNOME Shell on the session bus")
            self.close_overview()
        except BaseException as error:
            self.log.flush()
            with open(self.log.name) as log:
                tail = log.read()[-3000:]
            self.__exit__()
            raise RuntimeError(f"GNOME Shell did not start ({error}); its log ends:\n{tail}") from error
        return self

    def _enter(self, piece):
        value = piece.__enter__()
        self.started.append(piece)
        return value

    def _base_environment(self):
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE")}
        environment.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                           DBUS_SESSION_BUS_ADDRESS=self.session.address, XDG_CONFIG_HOME=os.path.join(self.home,
                                                                                                        ".config"))
        return environment

    def _ready(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"gnome-shell ended with status {self.process.returncode}; see {self.log.name}")
        if not os.path.exists(os.path.join(self.runtime, DISPLAY_NAME)):
            return False
        # The shell owns its name a moment before it serves its object.
        try:
            self._shell_properties().Get("org.gnome.Shell", "OverviewActive")
        except dbus.DBusException:
            return False
        return True

    def _shell_properties(self):
        return dbus.Interface(self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell"),
                              "org.freedesktop.DBus.Properties")

    def close_overview(self):
        """Leaves the overview that a new session opens on; it may open again a moment after the start,
        so it is closed until it reads back as closed twice in a row."""
        properties = self._shell_properties()
        closed_before = False

        def closed():
            nonlocal closed_before
            if properties.Get("org.gnome.Shell", "OverviewActive"):
                properties.Set("org.gnome.Shell", "OverviewActive", False)
                closed_before = False
                return False
            settled, closed_before = closed_before, True
            return settled
        wait_for(closed, interval=0.3, what="the overview to close")

    def __exit__(self, *exc):
        process = getattr(self, "process", None)
        if process:
            process.terminate()
            try:
                process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            # The shell runs in a process group of its own. A child that it forked can be left in it,
            # stuck before it ran its program, and outlive the shell: the group goes with the shell.
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for piece in reversed(self.started):
            piece.__exit__(None, None, None)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def environment(self):
        """The environment of a native Wayland client of this shell, as a GNOME session gives it."""
        environment = self._base_environment()
        environment.update(WAYLAND_DISPLAY=DISPLAY_NAME, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        return environment

    def set_interface_font(self, name):
        """Sets the desktop's interface font, as GNOME's settings do ("DejaVu Sans 11")."""
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "font-name", name],
                       env=self._base_environment(), check=True, timeout=TIMEOUT)

    def screenshot(self):
        """The whole screen as a Picture, in logical pixels."""
        path = os.path.join(self.folder, "screen.png")
        screenshot = dbus.Interface(self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Screenshot"),
                                    "org.gnome.Shell.Screenshot")
        done, _ = screenshot.Screenshot(False, False, path)
        if not done:
            raise RuntimeError("GNOME Shell took no screenshot")
        with Image.open(path) as image:
            return to_picture(image)

    def _display_config(self):
        return dbus.Interface(self.bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig"),
                              "org.gnome.Mutter.DisplayConfig")

    def supported_scales(self):
        """The scales that the shell offers for its monitor's current mode."""
        _, monitors, _, _ = self._display_config().GetCurrentState()
        for mode in monitors[0][1]:
            if mode[6].get("is-current"):
                return [float(scale) for scale in mode[5]]
        return []

    def set_scale(self, scale):
        """Sets the monitor's scale, as the display settings do for the session (not stored)."""
        config = self._display_config()
        serial, monitors, _, _ = config.GetCurrentState()
        connector = monitors[0][0][0]
        mode = next(mode[0] for mode in monitors[0][1] if mode[6].get("is-current"))
        config.ApplyMonitorsConfig(serial, dbus.UInt32(1),
                                   [(0, 0, dbus.Double(scale), dbus.UInt32(0), True, [(connector, mode, {})])],
                                   dbus.Dictionary({}, signature="sv"))
