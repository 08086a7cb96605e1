"""The Debian package as `make deb` builds it from a copy of the tree: lintian's verdict, its files, the
program unpacked from it on a private X server, its metainfo and its manual page.

Everything is built, unpacked and checked in one temporary folder; nothing is installed."""

import glob
import gzip
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

from form1 import BLUE, BUTTON2, CIRCLES, RED, TITLE, YELLOW, WindowTest, picture_colours
from xharness import BUILD

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
APP_ID = os.environ["KRUHY_APP_ID"]
ICON_SIZES = (16, 32, 48, 64, 128, 256)

# Set by setUpModule: the temporary folder, the package, the tree unpacked from it, the project's version.
work = deb = root = version = None


def project_version():
    """CMake's project(VERSION ...), as the configured build records it."""
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:\w+=(.*)$", cache.read(), re.M).group(1)


def tool_environment():
    """The environment for the tools: their temporary and cache files go to the temporary folder."""
    return dict(os.environ, TMPDIR=work, XDG_CACHE_HOME=os.path.join(work, "cache"), LC_ALL="C.UTF-8")


def setUpModule():
    global work, deb, root, version
    work = tempfile.mkdtemp(prefix="kruhy-package-")
    # The window harness's own temporary folders also go here, and are removed with it.
    tempfile.tempdir = work
    version = project_version()
    env = tool_environment()
    # `make deb` installs missing build dependencies; a test must not, so it stops first instead.
    missing = subprocess.run(["dpkg-checkbuilddeps"], cwd=SOURCE, env=env, capture_output=True, text=True)
    if missing.returncode:
        raise RuntimeError(f"the package's build dependencies are missing: {missing.stderr}")
    # Two jobs, and without the suite inside the suite. Under `make test` the outer make's jobserver
    # does not reach this far, so its flags are not passed on.
    env["DEB_BUILD_OPTIONS"] = "nocheck parallel=2"
    for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
        env.pop(name, None)
    log = os.path.join(work, "build.log")
    with open(log, "w") as out:
        built = subprocess.run(["make", "--no-print-directory", "-C", SOURCE, "deb",
                                f"DEB_BUILD={work}/deb"], env=env, stdout=out, stderr=subprocess.STDOUT)
    if built.returncode:
        with open(log) as out:
            raise RuntimeError("make deb failed:\n" + "".join(out.readlines()[-40:]))
    deb = os.path.join(work, "deb", f"kruhy_{version}_amd64.deb")
    root = os.path.join(work, "root")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)


def tearDownModule():
    tempfile.tempdir = None
    shutil.rmtree(work)


def run(*command):
    """Runs a tool; returns (status, standard output, standard error)."""
    result = subprocess.run(command, env=tool_environment(), capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr


class PackageTest(unittest.TestCase):
    def test_the_package_and_its_fields(self):
        self.assertEqual(sorted(os.path.basename(p) for p in glob.glob(os.path.join(work, "deb", "*.deb"))),
                         [f"kruhy-dbgsym_{version}_amd64.deb", f"kruhy_{version}_amd64.deb"])
        _, out, _ = run("dpkg-deb", "-f", deb, "Package", "Version", "Architecture", "Maintainer",
                        "Depends", "Recommends")
        fields = dict(line.split(": ", 1) for line in out.splitlines())
        self.assertEqual(fields["Package"], "kruhy")
        self.assertEqual(fields["Version"], version)
        self.assertEqual(fields["Architecture"], "amd64")
        self.assertEqual(fields["Maintainer"],
                         "Seed 7a761395 maintainers <maintainers@users.noreply.c-seed-7a761395.example>")
        depends = [d.split(" ")[0] for d in fields["Depends"].split(", ")]
        # The libraries come from the binary's own links; the font is the one named by hand.
        for package in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "fonts-dejavu-core"):
            self.assertIn(package, depends)
        self.assertEqual(fields["Recommends"], "qt6-wayland")

    def test_the_versions_agree(self):
        with gzip.open(os.path.join(root, "usr", "share", "doc", "kruhy", "changelog.gz"), "rt") as changelog:
            self.assertEqual(changelog.readline().split()[:2], ["kruhy", f"({version})"])
        with open(os.path.join(root, "usr", "share", "metainfo", f"{APP_ID}.metainfo.xml")) as metainfo:
            newest = re.search(r'<release version="([^"]+)"', metainfo.read()).group(1)
        self.assertEqual(newest, version)

    def test_lintian_reports_no_error_and_no_warning(self):
        status, out, err = run("lintian", "--fail-on", "error,warning", deb)
        self.assertEqual([line for line in out.splitlines() if line[:2] in ("E:", "W:")], [], out)
        self.assertEqual(status, 0, out + err)

    def test_the_contents_are_exactly_the_expected_tree(self):
        share = "./usr/share/"
        icons = [f"{share}icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES]
        files = {"./usr/bin/kruhy": 0o755,
                 f"{share}applications/{APP_ID}.desktop": 0o644,
                 f"{share}doc/kruhy/changelog.gz": 0o644,
                 f"{share}doc/kruhy/copyright": 0o644,
                 f"{share}man/man1/kruhy.1.gz": 0o644,
                 f"{share}metainfo/{APP_ID}.metainfo.xml": 0o644,
                 **{icon: 0o644 for icon in icons}}
        folders = {"./"} | {path[:i + 1] for path in files for i, c in enumerate(path) if c == "/"}
        expected = {path: ("d", 0o755) for path in folders} | {path: ("-", mode) for path, mode in files.items()}

        _, out, _ = run("dpkg-deb", "-c", deb)
        found = {}
        for line in out.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", path)
            permissions = sum(stat.S_IRUSR >> i for i, c in enumerate(mode[1:]) if c != "-")
            found[path] = (mode[0], permissions)
        self.assertEqual(found, expected)

    def test_the_metainfo_and_the_desktop_entry_validate(self):
        metainfo = os.path.join(root, "usr", "share", "metainfo", f"{APP_ID}.metainfo.xml")
        status, out, err = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
        self.assertEqual(status, 0, out + err)
        # The one remark left: the id's top-level domain, "example", is not a registered one.
        issues = [line for line in out.splitlines() if re.match(r"[EWIP]: ", line)]
        self.assertEqual(issues, [f"I: {APP_ID}:4: cid-maybe-not-rdns"], out)

        entry = os.path.join(root, "usr", "share", "applications", f"{APP_ID}.desktop")
        self.assertEqual(run("desktop-file-validate", entry), (0, "", ""))

    def test_the_manual_page_renders_without_a_warning(self):
        page = os.path.join(root, "usr", "share", "man", "man1", "kruhy.1.gz")
        environment = dict(tool_environment(), MANWIDTH="80")
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=environment,
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        text = re.sub(r".\x08", "", result.stdout)     # without the overstrikes of bold and underline
        for words in ("kruhy - draw", "EXIT STATUS", "Základný obrázok", "Veľkosť", "Zmaž", "217",
                      '"12.5" is an invalid integer.'):
            self.assertIn(words, text)


class UnpackedProgramTest(WindowTest):
    def test_the_unpacked_program_shows_the_first_basic_picture(self):
        self.app = self.x.start(os.path.join(root, "usr", "bin", "kruhy"))
        self.addCleanup(self.stop, self.app)
        self.form = self.x.window(TITLE)
        self.click(BUTTON2)
        self.wait_for_surface(lambda p: p.rgb(0, 0) == RED, "the square's outline", region=(0, 0, 1, 1))
        picture = self.steady_surface()
        self.assertEqual(picture.rgb(300, 300), BLUE)
        for (x1, y1, x2, y2), colour in zip(CIRCLES, picture_colours(1, sized=False)[0] + [YELLOW]):
            self.assertEqual(picture.rgb((x1 + x2) // 2, (y1 + y2) // 2), colour, (x1, y1))


if __name__ == "__main__":
    unittest.main()
