"""Runs the real program on a private headless Wayland compositor (sway) and drives it by keyboard.

sway refuses to run as root, so under root it runs as the unprivileged user "nobody", with a runtime
folder of its own; the program, the screenshots (grim) and the keys (wtype) reach it through that
folder's socket. The headless seat has no pointer: the tests go along the window's Tab order.
Screenshots are in screen pixels, the compositor's tree in logical pixels.
"""

import io
import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from PIL import Image

from scaled import to_picture
from xharness import TIMEOUT, Desktop, wait_for

OUTPUT = "HEADLESS-1"


class Sway(Desktop):
    """A private headless sway with one output of `width` x `height` screen pixels at `scale`; a
    context manager. Windows with the app_id `floating` float at their own size instead of tiling."""

    def __init__(self, width=1920, height=1080, scale=1, floating=None):
        self.width, self.height, self.scale, self.floating = width, height, scale, floating

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="kruhy-sway-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        config = os.path.join(self.folder, "config")
        with open(config, "w") as file:
            file.write(f"output {OUTPUT} resolution {self.width}x{self.height} position 0 0 scale {self.scale}\n"
                       "default_border none\ndefault_floating_border none\n")
            if self.floating:
                file.write(f'for_window [app_id="{self.floating}"] floating enable\n')
        os.chmod(self.folder, 0o755)
        os.chmod(config, 0o644)
        user = {}
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
            user = dict(user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[])
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.runtime,
                       "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        self.log = open(os.path.join(self.folder, "sway.log"), "w")
        self.process = subprocess.Popen(["sway", "-c", config], env=environment, cwd=self.folder,
                                        stdout=self.log, stderr=subprocess.STDOUT, **user)
        try:
            self.socket = wait_for(self._sockets, what="sway's sockets")
        except AssertionError:
            self.__exit__()
            raise
        return self

    def _sockets(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"sway ended with status {self.process.returncode}; see {self.log.name}")
        names = os.listdir(self.runtime)
        ipc = next((n for n in names if n.startswith("sway-ipc.")), None)
        return os.path.join(self.runtime, ipc) if ipc and "wayland-1" in names else None

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def environment(self):
        """The environment of a native Wayland client of this compositor, with no X display."""
        env = dict(os.environ)
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY="wayland-1", XDG_SESSION_TYPE="wayland",
                   QT_QPA_PLATFORM="wayland")
        env.pop("DISPLAY", None)
        return env

    def command(self, *words, kind=None):
        """swaymsg's answer, as parsed JSON."""
        kind_option = ["-t", kind] if kind else []
        done = subprocess.run(["swaymsg", "-s", self.socket, *kind_option, *words], capture_output=True,
                              text=True, timeout=TIMEOUT)
        if done.returncode:
            raise RuntimeError(f"swaymsg {' '.join(words)}: {done.stdout}{done.stderr}")
        return json.loads(done.stdout)

    # Windows

    def windows(self):
        """Every window (view) in the compositor's tree, as its node: app_id, name, shell, rect, ..."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("shell"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.command(kind="get_tree"))
        return found

    def window(self, name, timeout=TIMEOUT):
        """Waits for the window called `name` and returns its node."""
        return wait_for(lambda: next((w for w in self.windows() if w["name"] == name), None), timeout,
                        what=f"window {name!r}")

    def wait_gone(self, name, timeout=TIMEOUT):
        wait_for(lambda: all(w["name"] != name for w in self.windows()), timeout, what=f"window {name!r} to go")

    def client_rect(self, node):
        """(x, y, width, height) of a window's client area in logical pixels of the output."""
        rect, inner = node["rect"], node["window_rect"]
        return rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]

    def close(self, node):
        """Closes a window as the user's close command does."""
        self.command(f"[con_id={node['id']}]", "kill")

    def add_output(self, width, height, left, scale):
        """Adds a second output (HEADLESS-2) of width x height screen pixels at `scale`, its left edge
        at `left` logical pixels; returns its name."""
        self.command("create_output")
        name = "HEADLESS-2"
        self.command("output", name, "resolution", f"{width}x{height}", "position", str(left), "0",
                     "scale", str(scale))
        return name

    def move_to_output(self, node, output):
        """Moves a window to another output, as the user does with the keyboard."""
        self.command(f"[con_id={node['id']}]", "move", "container", "to", "output", output)

    # Input

    def keys(self, *names, text=""):
        """Presses keys by their names ("Tab", "space", "Return"), then types `text`. Each call is a new
        virtual keyboard, whose first key can be lost while the client loads its keymap: a harmless
        Shift goes first."""
        words = ["-k", "Shift_L"]
        for name in names:
            words += ["-k", name]
        if text:
            words.append(text)
        subprocess.run(["wtype", "-d", "60", *words], env=self.environment(), check=True, timeout=TIMEOUT)

    def select_all(self):
        subprocess.run(["wtype", "-d", "60", "-k", "Shift_L", "-M", "ctrl", "-k", "a", "-m", "ctrl"],
                       env=self.environment(), check=True, timeout=TIMEOUT)

    # Pictures

    def grab(self, x, y, width, height):
        """What the output shows in a rectangle given in logical pixels, as a Picture in screen pixels."""
        shot = subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"],
                              env=self.environment(), capture_output=True, check=True, timeout=TIMEOUT)
        return to_picture(Image.open(io.BytesIO(shot.stdout)))

    def steady_grab(self, *rect, timeout=TIMEOUT):
        """Grabs until two grabs in a row are the same: no paint was half done."""
        previous = self.grab(*rect)

        def settled():
            nonlocal previous
            time.sleep(0.02)
            current = self.grab(*rect)
            same, previous = current == previous, current
            return current if same else None
        return wait_for(settled, timeout, what="a picture that holds still")
