"""The build installed into a staging folder, as a package build would: files, desktop entry, metainfo,
manual page, icons."""

import os
import shutil
import subprocess
import tempfile
import unittest

from form1 import BLUE, YELLOW, picture_colours
from xharness import BUILD, Picture

PREFIX = "/usr"
APP_ID = os.environ["KRUHY_APP_ID"]
ICON_SIZES = (16, 32, 48, 64, 128, 256)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.destdir = tempfile.mkdtemp(prefix="kruhy-install-")
        env = dict(os.environ, DESTDIR=cls.destdir)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", PREFIX], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        cls.root = cls.destdir + PREFIX

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.destdir)

    def test_the_installed_tree(self):
        files = sorted(os.path.relpath(os.path.join(folder, name), self.destdir)
                       for folder, _, names in os.walk(self.destdir) for name in names)
        # The manual page is left plain here; the package's build compresses it.
        expected = ["usr/bin/kruhy", f"usr/share/applications/{APP_ID}.desktop",
                    f"usr/share/metainfo/{APP_ID}.metainfo.xml", "usr/share/man/man1/kruhy.1"] + [
            f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES]
        self.assertEqual(files, sorted(expected))
        self.assertTrue(os.access(os.path.join(self.root, "bin", "kruhy"), os.X_OK))

    def test_the_desktop_entry_is_valid_and_names_the_program_and_its_icon(self):
        entry = os.path.join(self.root, "share", "applications", f"{APP_ID}.desktop")
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(entry, encoding="utf-8") as file:
            lines = file.read().splitlines()
        for line in ("[Desktop Entry]", "Type=Application", "Exec=kruhy", f"Icon={APP_ID}", "Terminal=false",
                     f"StartupWMClass={APP_ID}"):
            self.assertIn(line, lines)

    def test_the_metainfo_is_valid_and_launches_the_desktop_entry(self):
        metainfo = os.path.join(self.root, "share", "metainfo", f"{APP_ID}.metainfo.xml")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(metainfo, encoding="utf-8") as file:
            text = file.read()
        self.assertIn(f"<id>{APP_ID}</id>", text)
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', text)

    def test_the_icons_are_the_basic_picture_at_each_size(self):
        top_right, top_left, bottom_left = picture_colours(1, sized=False)[0]
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = os.path.join(self.root, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                    f"{APP_ID}.png")
                icon, has_alpha = Picture.load_png(path)
                self.assertEqual((icon.width, icon.height, has_alpha), (size, size, True))
                self.assertTrue(all(alpha == 255 for alpha in icon.data[3::4]))

                def at(x, y):       # a point of the 600 x 600 square, scaled to the icon
                    return icon.rgb(x * size // 600, y * size // 600)
                self.assertEqual(at(300, 300), BLUE)
                if size >= 48:      # from 48 pixels on, each circle has a middle of its own colour
                    for colour, (x, y) in ((top_right, (450, 150)), (top_left, (150, 150)),
                                           (bottom_left, (150, 450)), (YELLOW, (450, 450))):
                        self.assertEqual(at(x, y), colour, (x, y))


if __name__ == "__main__":
    unittest.main()
