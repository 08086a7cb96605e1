"""The program as a screen reader sees it: a private session bus with the accessibility bus on it, and
the program's accessible objects read and used over AT-SPI with pyatspi.

pyatspi connects to the session bus named in the environment when it is first imported, so a test
process starts one AccessibilityBus before it imports pyatspi (through this module's functions) and
keeps it for all its tests. Everything started here is stopped by its own process id.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile

from xharness import TIMEOUT, wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
PR_SET_PDEATHSIG = 1


class AccessibilityBus:
    """A private D-Bus session with the accessibility bus, marked as having a screen reader running, as
    orca marks it; a context manager. Its environment() is what a program needs to be seen on it."""

    def __enter__(self):
        environment = dict(os.environ)
        environment.pop("DISPLAY", None)
        output = subprocess.run(["dbus-launch", "--sh-syntax"], env=environment, check=True,
                                capture_output=True, text=True).stdout
        self.address = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']*)'", output).group(1)
        self.bus_pid = int(re.search(r"DBUS_SESSION_BUS_PID=(\d+)", output).group(1))
        # A watch that ends the session bus should this process end without stopping it (a crash).
        self.watch = subprocess.Popen(["sh", "-c", f"trap 'kill {self.bus_pid}; exit' TERM; while :; do sleep 1; done"],
                                      preexec_fn=_end_with_parent)
        # The launcher puts the accessibility bus's socket in the runtime folder, so a folder of its own
        # keeps it apart from the buses of tests that run at the same time.
        self.runtime = tempfile.mkdtemp(prefix="kruhy-atspi-")
        environment.update(DBUS_SESSION_BUS_ADDRESS=self.address, XDG_RUNTIME_DIR=self.runtime)
        self.launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=environment,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=_end_with_parent)
        wait_for(lambda: self.send("/org/a11y/bus", "org.a11y.Bus.GetAddress"), what="the accessibility bus")
        if not self.send("/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                         "string:ScreenReaderEnabled", "variant:boolean:true"):
            raise RuntimeError("could not mark a screen reader as running")
        # pyatspi, imported from now on, finds the accessibility bus through this session.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        return self

    def send(self, path, method, *arguments):
        """Calls a method of the accessibility bus's launcher; whether it answered."""
        return subprocess.run(["dbus-send", f"--bus={self.address}", "--dest=org.a11y.Bus", "--print-reply",
                               path, method, *arguments], capture_output=True).returncode == 0

    def __exit__(self, *exc):
        # The launcher stops the accessibility bus it started when it ends.
        self.launcher.terminate()
        self.launcher.wait()
        self.watch.kill()
        self.watch.wait()
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        shutil.rmtree(self.runtime, ignore_errors=True)

    def environment(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}


def _end_with_parent():
    """In a child before it runs: it gets SIGTERM when the process that started it ends."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _pyatspi():
    import pyatspi
    return pyatspi


def application(pid, timeout=None):
    """Waits for the program of this process id to appear on the accessibility bus; its accessible."""
    desktop = _pyatspi().Registry.getDesktop(0)

    def find():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:   # an application that went away meanwhile
                continue
        return None
    return wait_for(find, timeout or TIMEOUT, what=f"process {pid} on the accessibility bus")


def descendants(accessible):
    """The accessible and everything below it, depth first, as (accessible, role name, name) triples;
    an object that goes away while it is read (a window closing) is left out."""
    try:
        found = [(accessible, accessible.getRoleName(), accessible.name)]
        children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    except Exception:
        return []
    for child in children:
        if child is not None:
            found.extend(descendants(child))
    return found


def find(root, role, name=None):
    """The descendants of root with this role name ("push button"), and this name if one is given."""
    return [a for a, r, n in descendants(root) if r == role and (name is None or n == name)]


def wait_for_one(root, role, name=None, what=None):
    """Waits until root has exactly one descendant with this role (and name); returns it."""
    def one():
        found = find(root, role, name)
        return found[0] if len(found) == 1 else None
    return wait_for(one, what=what or f"one {role} {name or ''}".strip())


def labelled_by(accessible):
    """The accessibles that the labelled-by relation names for this one."""
    pyatspi = _pyatspi()
    targets = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets.extend(relation.getTarget(i) for i in range(relation.getNTargets()))
    return targets


def press(accessible):
    """Carries out the accessible's press action, as a screen reader's command does."""
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def text(accessible):
    """The whole text of an accessible's text interface."""
    return accessible.queryText().getText(0, -1)


def extents(accessible):
    """(x, y, width, height) of an accessible on the screen."""
    box = accessible.queryComponent().getExtents(_pyatspi().DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def has_state(accessible, state_name):
    """Whether the accessible's state set holds the state of this pyatspi name ("STATE_FOCUSED")."""
    return accessible.getState().contains(getattr(_pyatspi(), state_name))
