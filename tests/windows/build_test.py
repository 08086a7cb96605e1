"""The Windows build as files: kruhy.exe is one 64-bit GUI program that needs no DLL beyond the
system's own, carries its manifest, its icon of six sizes and its stored layout, and the variant for
the start-up failure carries everything but the layout. Read with the cross toolchain's own tools,
without running anything."""

import os
import re
import subprocess
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WINDOWS_BUILD = os.path.abspath(os.environ.get("KRUHY_WINDOWS_BUILD", os.path.join(ROOT, "build-windows")))
PROGRAM = os.path.join(WINDOWS_BUILD, "kruhy.exe")
WITHOUT_LAYOUT = os.path.join(WINDOWS_BUILD, "kruhy-without-layout.exe")
LAYOUT = os.path.join(ROOT, "shell", "common", "form1.json")

# DLLs that every Windows since 7 installs; anything else would have to ship beside the program.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "winmm.dll", "msvcrt.dll",
               "advapi32.dll", "shell32.dll", "ole32.dll"}


def require(path):
    if not os.path.isfile(path):
        raise AssertionError(f"{path} is missing: build it first with `make windows`")
    return path


def headers(path):
    return subprocess.run(["x86_64-w64-mingw32-objdump", "-p", require(path)], check=True,
                          capture_output=True, text=True).stdout


def resources(path):
    """The program's resources as windres writes them out: (type, name) of each, in order."""
    text = subprocess.run(["x86_64-w64-mingw32-windres", "-i", require(path), "-O", "rc"], check=True,
                          capture_output=True, text=True, errors="replace").stdout
    return re.findall(r'^("?\w+"?) (\w+)(?: /\* (\w+) \*/)?\s*$', text, re.MULTILINE)


def resource_names(path, kind):
    return [name.strip('"') for name, number, label in resources(path) if kind in (number, label)]


class ProgramFileTest(unittest.TestCase):
    def test_is_a_64_bit_gui_program(self):
        for path in (PROGRAM, WITHOUT_LAYOUT):
            with self.subTest(path=path):
                text = headers(path)
                self.assertRegex(text, r"Magic\s+020b\s+\(PE32\+\)")
                self.assertRegex(text, r"Subsystem\s+00000002\s+\(Windows GUI\)")

    def test_needs_only_the_systems_own_dlls(self):
        for path in (PROGRAM, WITHOUT_LAYOUT):
            with self.subTest(path=path):
                dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers(path))}
                self.assertIn("user32.dll", dlls)
                self.assertLessEqual(dlls, SYSTEM_DLLS, "a DLL that is not the system's")

    def test_holds_the_stored_layout_as_it_is_in_the_sources(self):
        with open(LAYOUT, "rb") as file:
            layout = file.read()
        with open(PROGRAM, "rb") as file:
            self.assertIn(layout, file.read())
        self.assertEqual(resource_names(PROGRAM, "RCDATA"), ["TFORM1"])
        self.assertEqual(resource_names(WITHOUT_LAYOUT, "RCDATA"), [])

    def test_holds_the_icon_in_six_sizes(self):
        for path in (PROGRAM, WITHOUT_LAYOUT):
            with self.subTest(path=path):
                self.assertEqual(resource_names(path, "RT_GROUP_ICON"), ["MAINICON"])
                self.assertEqual(len(resource_names(path, "RT_ICON")), 6)

    def test_asks_for_the_version_6_controls_and_per_monitor_scaling(self):
        with open(require(PROGRAM), "rb") as file:
            program = file.read()
        manifest = re.search(rb"<assembly .*?</assembly>", program, re.DOTALL)
        self.assertIsNotNone(manifest, "no manifest")
        text = manifest.group(0).decode()
        self.assertRegex(text, r'name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"')
        self.assertIn(">PerMonitorV2</dpiAwareness>", text)
        self.assertIn(">true/pm</dpiAware>", text)


if __name__ == "__main__":
    unittest.main()
