"""The screen reader Orca on a private X server, and what it says.

Orca writes every utterance to its debug output as a line with "SPEECH OUTPUT: '...'", whether or not a
sound device plays it; those lines are what a blind user hears. Orca talks to a speech-dispatcher that
this module starts in the foreground, so that its process id is known, on the socket that Orca looks
for. Orca and speech-dispatcher share a temporary HOME and runtime folder, the window manager has a
HOME of its own, and everything started here is stopped by its own process id. With KRUHY_ORCA_LOG set
to a file name, Orca's whole debug output is written there when it stops.
"""

import json
import os
import pty
import re
import shutil
import subprocess
import tempfile
import threading
import time
import tty
import unittest

from atspi import _end_with_parent
from xharness import XServer, wait_for

# Orca's first start (Python, its scripts, the speech server) takes seconds on a loaded machine.
START_TIMEOUT = 90.0
# A reply to one key press: the toolkit's events reach Orca over two buses and through its event queue.
REPLY_TIMEOUT = 30.0
# An utterance in Orca's debug output: its text runs, over several lines if it holds line breaks, up to
# the voice settings that Orca writes after it, or, where it writes none (as for some of what it says
# of a web page), up to the end of its line before the next time-stamped line.
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?(?:\{|\n(?=\d\d:\d\d:\d\d\.\d+ - ))", re.S)


class DebugLog:
    """A terminal that Orca writes its debug output to, and all that it wrote so far.

    Orca writes to its debug file through a buffer that it empties only when full, so the last things
    it said would reach a plain file seconds or many events late. To a terminal it writes line by line."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)      # no echo, and line breaks as they are
        self.path = os.ttyname(self.slave)
        self.chunks = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:         # the terminal was closed
                return
            if not chunk:
                return
            with self.lock:
                self.chunks.append(chunk)

    def text(self):
        with self.lock:
            return b"".join(self.chunks).decode("utf-8", errors="replace")

    def close(self):
        # Once no one holds the terminal open, reading it fails and the reader ends.
        os.close(self.slave)
        self.reader.join(timeout=10)
        os.close(self.master)


class WindowManager:
    """openbox on an X server, so that windows are framed, activated and given the focus as on a
    desktop, and a dialog is placed over its window; a context manager."""

    def __init__(self, x):
        self.x = x

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="kruhy-wm-")
        environment = self.x.environment()
        environment.update(HOME=self.home)
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=_end_with_parent)
        # openbox owns the screen's window manager selection once it manages windows.
        selection = self.x.display.intern_atom("WM_S0")
        wait_for(lambda: self.x.display.get_selection_owner(selection) or None, what="openbox to start")
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


class Orca:
    """Orca with a preferences folder and a debug file of its own, on the session and accessibility bus
    `bus` and the X server `x`; a context manager. spoken() lists what it said so far.

    Orca refuses to start while another Orca of the same user runs anywhere on the machine, and with
    --replace it would end that one: a person's own screen reader, or another test's. So it runs in a
    process namespace of its own, where it sees no other Orca and no other sees it."""

    def __init__(self, x, bus, settings=None):
        """`settings`: Orca's general settings that differ from its defaults, as its preferences dialog
        would save them."""
        self.x, self.bus, self.settings = x, bus, settings or {}

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="kruhy-orca-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.preferences = os.path.join(self.home, "preferences")
        os.mkdir(self.preferences)
        if self.settings:
            with open(os.path.join(self.preferences, "user-settings.conf"), "w") as conf:
                json.dump({"general": self.settings, "pronunciations": {}, "keybindings": {},
                           "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {},
                                                    "keybindings": {}}}}, conf)
        environment = self.x.environment()
        environment.update(self.bus.environment(), HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                           XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                           XDG_DATA_HOME=os.path.join(self.home, "data"))
        self.processes = []
        self.log = DebugLog()
        try:
            self.start_speech_server(environment)
            # The namespace's first process is Orca; when unshare ends, the kernel ends Orca too.
            self.start(["unshare", "--pid", "--fork", "--mount-proc", "--kill-child",
                        "orca", "-u", self.preferences, f"--debug-file={self.log.path}"], environment)
            self.wait_for_utterance("Screen reader on.", timeout=START_TIMEOUT)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def start_speech_server(self, environment):
        """Starts speech-dispatcher where Orca's speech client looks for it, so that Orca connects to it
        instead of spawning one. Its sound goes to ALSA's null device: it needs a sound device that opens,
        and nobody listens."""
        configuration = os.path.join(self.home, "speech-dispatcher")
        shutil.copytree("/etc/speech-dispatcher", configuration)
        with open(os.path.join(configuration, "speechd.conf"), "a") as conf:
            conf.write('\nAudioOutputMethod "alsa"\nAudioALSADevice "default"\n')
        with open(os.path.join(self.home, ".asoundrc"), "w") as alsa:
            alsa.write("pcm.!default { type null }\n")
        sockets = os.path.join(self.runtime, "speech-dispatcher")
        os.mkdir(sockets, 0o700)
        socket = os.path.join(sockets, "speechd.sock")
        self.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method", "unix_socket",
                    "--socket-path", socket, "--config-dir", configuration, "--log-dir", self.home,
                    "--pid-file", os.path.join(self.home, "speech-dispatcher.pid")], environment)
        wait_for(lambda: os.path.exists(socket), START_TIMEOUT, 0.1, what="speech-dispatcher's socket")

    def start(self, command, environment):
        self.processes.append(subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, preexec_fn=_end_with_parent))

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
        kept = os.environ.get("KRUHY_ORCA_LOG")
        if kept:
            with open(kept, "w", encoding="utf-8") as copy:
                copy.write(self.log.text())
        shutil.rmtree(self.home, ignore_errors=True)

    def spoken(self):
        """Every utterance so far, in order, with its line breaks and runs of spaces as single spaces, as
        they are heard."""
        return [" ".join(m.group(1).split()) for m in UTTERANCE.finditer(self.log.text())]

    def wait_for_utterance(self, utterance, since=0, timeout=REPLY_TIMEOUT):
        """Waits until Orca says exactly this after its first `since` utterances; returns its index."""
        deadline = time.monotonic() + timeout
        while True:
            spoken = self.spoken()
            found = next((i for i in range(since, len(spoken)) if spoken[i] == utterance), None)
            if found is not None:
                return found
            if time.monotonic() > deadline:
                raise AssertionError(f"Orca did not say {utterance!r}; it said {spoken[since:]!r}")
            time.sleep(0.1)

    def settle(self, quiet=2.0, timeout=REPLY_TIMEOUT):
        """Waits until Orca has said nothing new for `quiet` seconds; returns the number of utterances."""
        count, since = len(self.spoken()), time.monotonic()
        deadline = since + timeout
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.spoken())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
        return count


class OrcaTestCase(unittest.TestCase):
    """A test that hears what Orca says: its own X server with a window manager, and Orca on the
    session and accessibility bus `bus` with `orca_settings`, all started by start_orca() and stopped
    after the test. Keys are pressed as a person presses them, each once Orca has answered the one before."""

    orca_settings = None

    def start_orca(self, bus):
        self.x = XServer().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        window_manager = WindowManager(self.x).__enter__()
        self.addCleanup(window_manager.__exit__, None, None, None)
        self.orca = Orca(self.x, bus, self.orca_settings).__enter__()
        self.addCleanup(self.orca.__exit__, None, None, None)

    def key(self, *keys):
        """Presses keys given by their X names ("Tab", "shift+Tab"); returns how many utterances came
        before them."""
        before = len(self.orca.spoken())
        subprocess.run(["xdotool", "key", "--delay", "100", *keys], env=self.x.environment(), check=True)
        return before

    def expect(self, since, *utterances):
        """Waits until Orca has said each of these whole utterances, in this order, after the first
        `since`; returns the number of utterances up to the last of them."""
        for utterance in utterances:
            since = self.orca.wait_for_utterance(utterance, since) + 1
        return since
