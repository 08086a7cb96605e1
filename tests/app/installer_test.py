"""The Windows installer under Wine: a silent install, the installed program, its entry in the system's
list of programs, and a silent uninstall that leaves nothing of it behind."""

import filecmp
import os
import re
import unittest

import frames_test
from form1 import BUTTON2, CIRCLES, TITLE, YELLOW, picture_colours
from wine import ROOT, WINDOWS_BUILD, WINDOWS_PROGRAM, OnWine, require, wait_for_exit
from xharness import wait_for

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kruhy"
# Folders of the C: drive that Wine itself writes to while programs run.
WINE_OWN = re.compile(r"^(windows|users/[^/]+/(Temp|AppData/Local/Temp))(/|$)")


def project_version():
    """The version of the project, from its one place: CMake's project()."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
        return re.search(r"project\(kruhy VERSION ([0-9.]+)", cmake.read()).group(1)


INSTALLER = os.path.join(WINDOWS_BUILD, f"kruhy-{project_version()}-setup.exe")


def setUpModule():
    require(INSTALLER)
    OnWine.begin_session()


class InstallerTest(OnWine, frames_test.FrameTest):
    def files(self):
        """Every file and folder on the C: drive outside Wine's own, relative to the drive."""
        drive = self.x.drive_c()
        found = set()
        for folder, folders, names in os.walk(drive):
            for name in folders + names:
                path = os.path.relpath(os.path.join(folder, name), drive)
                if not WINE_OWN.match(path):
                    found.add(path)
        return found

    def unix_path(self, path):
        """The prefix's file for a path on the C: drive."""
        self.assertRegex(path, r"^[Cc]:\\")
        return self.x.drive_c(*path[3:].split("\\"))

    def registry(self, key):
        """The values of a registry key as {name: text}; None when there is no such key."""
        result = self.x.run(["wine", "reg", "query", key], check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = re.split(r"\s{2,}|\t", line.strip(), maxsplit=2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    def test_a_silent_install_runs_and_a_silent_uninstall_removes_every_file(self):
        before = self.files()
        self.assertEqual(wait_for_exit(self.x.start(INSTALLER, "/S"), timeout=120), 0)
        installed = self.files() - before

        # The entry in the system's list of programs, with the project's version.
        entry = self.registry(UNINSTALL_KEY)
        self.assertIsNotNone(entry, f"no {UNINSTALL_KEY}")
        self.assertEqual(entry.get("DisplayName"), "kruhy")
        self.assertEqual(entry.get("DisplayVersion"), project_version())
        self.assertRegex(entry.get("InstallLocation", ""), r"^C:\\Program Files\\")
        program = self.unix_path(entry["InstallLocation"] + "\\kruhy.exe")
        uninstaller = self.unix_path(entry["UninstallString"].strip('"'))

        # The program, its uninstaller and a Start menu entry, and nothing else but their folder.
        drive = self.x.drive_c()
        self.assertTrue(filecmp.cmp(program, WINDOWS_PROGRAM, shallow=False), "not the build's kruhy.exe")
        self.assertIn(os.path.relpath(uninstaller, drive), installed)
        shortcuts = [path for path in installed if path.endswith(".lnk")]
        self.assertEqual(len(shortcuts), 1, installed)
        self.assertRegex(shortcuts[0], r"/Start Menu/Programs/")
        self.assertEqual(installed - {os.path.relpath(program, drive), os.path.relpath(uninstaller, drive)}
                         - set(shortcuts), {os.path.dirname(os.path.relpath(program, drive))})

        # The installed program shows the first basic picture.
        self.app = self.x.start(program)
        self.form = self.x.window(TITLE)
        self.click(BUTTON2)
        first = self.first_frame()
        self.assert_square_and_strips(first)
        for box, colour in zip(CIRCLES, picture_colours(1, sized=False)[0] + [YELLOW]):
            self.assert_circle(first, box, colour)
        self.x.close(self.form)
        self.assertEqual(wait_for_exit(self.app), 0)

        # The uninstaller runs a copy of itself from the temporary folder and ends at once, so the
        # files are waited for.
        self.assertEqual(wait_for_exit(self.x.start(uninstaller, "/S"), timeout=120), 0)
        wait_for(lambda: not self.files() & installed, timeout=120, what="the installed files to go")
        self.assertIsNone(self.registry(UNINSTALL_KEY))
        self.assertEqual(self.files() - before, set())


if __name__ == "__main__":
    unittest.main()
