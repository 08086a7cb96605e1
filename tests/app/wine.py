"""Runs the Windows build of the program under Wine on a private X server.

Wine shows each Windows window as an X window with its title, so the X harness finds, grabs and drives
it as it does the Linux program. Each Wine session has a prefix of its own (its C: drive and registry)
in a temporary folder, with a home folder of its own beside it, so that nothing of the user's own Wine
set-up is read or changed. Preparing a prefix (`wineboot -i`) takes about 11 s, so a test class shares
one session among its tests; each test starts the program afresh.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from Xlib import X, protocol

from xharness import XServer, wait_for

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WINDOWS_BUILD = os.path.abspath(os.environ.get("KRUHY_WINDOWS_BUILD", os.path.join(ROOT, "build-windows")))
WINDOWS_PROGRAM = os.path.join(WINDOWS_BUILD, "kruhy.exe")
# The same program built without its stored layout, for the start-up failure.
WINDOWS_WITHOUT_LAYOUT = os.path.join(WINDOWS_BUILD, "kruhy-without-layout.exe")

# Long enough for a prefix's first preparation on a loaded two-core machine.
BOOT_TIMEOUT = 180


def require(path):
    """Fails with a clear message when a file of the Windows build is missing; nothing is skipped."""
    if not os.path.isfile(path):
        raise AssertionError(f"{path} is missing: build it first with `make windows`")
    return path


class Wine(XServer):
    """A private Xvfb server and a Wine prefix of its own; a context manager.

    start() runs a Windows program with `wine` as a child process: `wine` becomes the program's own
    process, so the child's PID is the program's and its exit status the program's. At the end the
    prefix's Wine server is told to end every process of this prefix (`wineserver -k`), which are all
    processes that this session started, and the server is waited for."""

    def __init__(self, width=1920, height=1080, dpi=None):
        super().__init__(width, height, dpi)
        # Every program that start() has started, in order.
        self.programs = []

    def __enter__(self):
        super().__enter__()
        try:
            self.home = tempfile.mkdtemp(prefix="kruhy-wine-")
            self.prefix = os.path.join(self.home, "prefix")
            # The first start creates the prefix; `-i` makes it whole before the first program runs.
            self.run(["wineboot", "-i"], timeout=BOOT_TIMEOUT)
            self.restart_server()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        try:
            if getattr(self, "prefix", None) and os.path.isdir(self.prefix):
                self.stop_server()
        finally:
            if getattr(self, "home", None):
                shutil.rmtree(self.home, ignore_errors=True)
            super().__exit__(*exc)

    def stop_server(self):
        """Ends every process of the prefix, and waits until its Wine server has gone."""
        for option in ("-k", "-w"):
            subprocess.run(["wineserver", option], env=self.environment(), timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def restart_server(self):
        """Starts the prefix's Wine server afresh, to stay until the session ends.

        A Wine server ends a few seconds after its last program, and each start would then bring it and
        the prefix's services up again: 10 s on a loaded machine, against 1 s with a server that stays."""
        self.stop_server()
        self.run(["wineserver", "-p"])

    def environment(self):
        env = super().environment()
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   # No offers to install Wine's .NET and HTML engines, which the program does not use,
                   # and no desktop menu entries written for the programs installed into the prefix.
                   WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d")
        for name in ("WINEARCH", "WINESERVER", "WINELOADER"):
            env.pop(name, None)
        return env

    def run(self, command, timeout=60, check=True):
        """Runs a Wine command (wine, wineboot, wine reg ...) to its end; returns the CompletedProcess
        with its output as text."""
        # The output goes to files, not pipes: a Wine server that the command starts would hold a pipe
        # open long after the command's end.
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
            result = subprocess.run(command, env=self.environment(), timeout=timeout, stdout=out, stderr=err,
                                    stdin=subprocess.DEVNULL)
            out.seek(0)
            err.seek(0)
            result.stdout, result.stderr = out.read(), err.read()
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} ended with status {result.returncode}: {result.stderr}")
        return result

    def start(self, program=None, *args, env=None):
        """Starts a Windows program (by default the Windows build's kruhy.exe) under Wine."""
        program = require(program or WINDOWS_PROGRAM)
        process = super().start("wine", program, *args, env=env)
        self.programs.append(process)
        return process

    def activate(self, window):
        """Activates a program's window as a window manager does for a window that takes the focus
        itself, which is how Wine's windows are made: it offers the window the focus (WM_TAKE_FOCUS), Wine
        makes it the active window and then moves the X focus to it. Waits for that move, so that a key
        pressed next reaches the control that the program gives the focus to.

        Setting the X focus directly, as focus() does, races with Wine: a focus change that Wine reads
        after the keys that followed it (it reads keys first) can leave no window of the program active
        when the window that had the X focus is gone, and the keys after that reach nothing."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        take_focus = self.display.intern_atom("WM_TAKE_FOCUS")
        window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                                                       data=(32, [take_focus, X.CurrentTime, 0, 0, 0])))
        self.display.sync()
        wait_for(lambda: self.display.get_input_focus().focus == window, what="Wine to activate the window")

    def drive_c(self, *parts):
        """A path inside the prefix's C: drive."""
        return os.path.join(self.prefix, "drive_c", *parts)


def wait_for_exit(process, timeout=30):
    """The exit status of a process that is expected to end by itself; killed if it does not."""
    try:
        return process.wait(timeout=timeout)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


class OnWine:
    """Makes a window test run kruhy.exe in the test file's Wine session instead of the Linux program on
    an X server of its own."""

    session = None

    @staticmethod
    def begin_session():
        """Starts the session that the test file's classes share, ended when the file's tests are done."""
        OnWine.session = Wine().__enter__()
        unittest.addModuleCleanup(OnWine.session.__exit__, None, None, None)

    def wine(self):
        """The Wine session that the test runs its programs in."""
        return OnWine.session

    def setUp(self):
        self.x = self.wine()
        self.addCleanup(self.end_programs)
        self.started = len(self.x.programs)

    def end_programs(self):
        """Ends what the test started and left running, so that no window of it meets the next test."""
        for program in self.x.programs[self.started:]:
            if program.poll() is None:
                program.kill()
                program.wait()
        wait_for(lambda: not self.x.windows(), what="the program's windows to go")

    def select_all(self):
        """Selects the whole text of the entry that has the focus: End, then Shift+Home, which every
        Windows entry takes; Ctrl+A selects all only in the entries of common controls 6."""
        self.x.key("End")
        self.x.key("Home", ("Shift_L",))

    def type_into(self, entry, text):
        self.click(entry)
        self.x.focus(self.form)
        self.retype(text)

    def retype(self, text):
        """Replaces the text of the entry that has the focus."""
        self.select_all()
        if text:
            self.x.type(text)
        else:
            self.x.key("Delete")

    def copy_dialog_text(self, dialog, expected):
        """Selects the dialog's whole text from the keyboard and copies it, as a user who reports the
        error would: Tab from OK past Cancel to the text, Ctrl+Home, Ctrl+Shift+End, Ctrl+C. Waits
        until the clipboard holds `expected` and fails with what it holds otherwise.

        The dialog is activated first and the keys wait for that. On a loaded machine a key can still
        be lost while Wine makes the new dialog active, which leaves the focus on a button: the copy is
        then tried again one Tab further on, as a user would, and the focus has visited the dialog's
        three stops (OK, Cancel, the text) when the last try fails."""
        self.x.activate(dialog)
        self.x.key("Tab")
        self.x.key("Tab")
        # Wine hands a text to X programs with Unix line ends.
        expected = expected.replace("\r\n", "\n")
        for attempt in range(3):
            if attempt:
                sys.stderr.write(f"copy_dialog_text: try {attempt + 1}, the clipboard held "
                                 f"{(self.x.clipboard_text() or '')[:40]!r}\n")
                self.x.key("Tab")
            self.x.key("Home", ("Control_L",))
            self.x.key("End", ("Control_L", "Shift_L"))
            self.x.key("c", ("Control_L",))
            try:
                wait_for(lambda: self.x.clipboard_text() == expected, interval=0.2,
                         what="the dialog's text on the clipboard")
                break
            except AssertionError:
                pass
        else:
            self.assertEqual(self.x.clipboard_text(), expected)
        # Back to OK, where the focus was.
        self.x.key("Tab")
