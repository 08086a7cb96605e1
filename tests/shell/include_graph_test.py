"""The files of the shells and of the layers below them depend on each other one way only: no circle,
and no include that goes up or sideways. modes/ includes only its own headers and the standard library's;
shell/common includes no shell; a shell includes no other shell.

A header and its source are one unit, named after its path from the project's root without the
extension (shell/qt/tform1.h and shell/qt/tform1.cpp are the unit shell/qt/tform1). A unit depends on
each unit of the folders walked whose header one of its files includes with quotes, by its path from
the root or by a name in its own folder. Headers of other folders (the program's logic in modes/, the
toolkits) are left out: they include nothing of the shells. A circle fails the test, which names the
units around it.

Usage: include_graph_test.py [FOLDER...] (default: shell/common and every shell); also runs under unittest.
"""

import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHELL = os.path.join(ROOT, "shell")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
# The headers of the C++20 standard library, the C ones by their C++ names.
STANDARD_HEADERS = frozenset("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem format forward_list fstream
    functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
    map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
    scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
    streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
    cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())
SOURCES = (".h", ".cpp")


def dependencies(root, folders=None):
    """Each unit below `root` (in `folders`, or in every folder) with the set of those units it includes."""
    names = []
    for folder, _, files in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        if folders is None or relative in folders:
            names += [("" if relative == "." else relative + "/") + n for n in files if n.endswith(SOURCES)]
    units = {os.path.splitext(n)[0] for n in names}
    graph = {unit: set() for unit in units}
    for name in names:
        unit = os.path.splitext(name)[0]
        with open(os.path.join(root, name), encoding="utf-8") as source:
            for included in INCLUDE.findall(source.read()):
                target = os.path.splitext(included)[0]
                if target not in units and "/" not in target:
                    target = os.path.join(os.path.dirname(unit), target).replace(os.sep, "/")
                if target in units and target != unit:
                    graph[unit].add(target)
    return graph


def circle(graph):
    """A list of units that lead round to the first one, or None when the graph has no circle."""
    state = {}                        # unit: "open" while on the path being walked, then "done"
    path = []

    def walk(unit):
        state[unit] = "open"
        path.append(unit)
        for target in sorted(graph[unit]):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = walk(target)
                if found:
                    return found
        path.pop()
        state[unit] = "done"
        return None

    for unit in sorted(graph):
        if unit not in state:
            found = walk(unit)
            if found:
                return found
    return None


def layer(path):
    """The layer that a path from the root lies in: "modes", "shell/common", "shell/<name>", or None."""
    parts = path.split("/")
    if parts[0] == "modes":
        return "modes"
    if parts[0] == "shell" and len(parts) > 2:
        return "shell/" + parts[1]
    return None


def wrong_way(root):
    """Each include below `root` that goes up or sideways, as "file: #include ... (why)"."""
    found = []
    for folder in ("modes", "shell"):
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(n for n in files if n.endswith(SOURCES)):
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                with open(os.path.join(root, path), encoding="utf-8") as source:
                    text = source.read()
                for bracket, included in ANY_INCLUDE.findall(text):
                    why = _why_wrong(path, bracket, included, root)
                    if why:
                        closing = '"' if bracket == '"' else ">"
                        found.append(f"{path}: #include {bracket}{included}{closing} ({why})")
    return found


def _why_wrong(path, bracket, included, root):
    """Why the file at `path` may not include `included`, or None when it may."""
    own = layer(path)
    if bracket == '"' and not os.path.exists(os.path.join(root, included)):
        # A name in the file's own folder.
        included = os.path.join(os.path.dirname(path), included).replace(os.sep, "/")
    target = layer(included) if bracket == '"' else None
    if own == "modes":
        if bracket == "<" and included in STANDARD_HEADERS:
            return None
        return None if target == "modes" else "the logic includes only itself and the standard library"
    if target is None or target in (own, "modes", "shell/common"):
        return None
    if own == "shell/common":
        return "the shared layer includes no shell"
    return "a shell includes no other shell"


def drawing(graph):
    """The graph as text: each unit with the units it depends on."""
    return "\n".join(f"{unit} -> {', '.join(sorted(graph[unit])) or '(nothing of the shell)'}"
                     for unit in sorted(graph))


class IncludeGraphTest(unittest.TestCase):
    def test_the_shell_has_no_circle(self):
        graph = dependencies(ROOT, [os.path.join("shell", name) for name in sorted(os.listdir(SHELL))
                                    if os.path.isdir(os.path.join(SHELL, name))])
        self.assertIn("shell/qt/tform1", graph)
        self.assertIn("shell/win32/tform1", graph)
        found = circle(graph)
        self.assertIsNone(found, f"a circle: {' -> '.join(found or [])}\n{drawing(graph)}")

    def test_no_include_goes_up_or_sideways(self):
        found = wrong_way(ROOT)
        self.assertEqual(found, [], "\n".join(found))

    def test_includes_up_and_sideways_are_found(self):
        # Each row: a file, what it includes, and whether that goes up or sideways.
        cases = [("modes/a.h", '#include "modes/b.h"', False), ("modes/a.cpp", "#include <vector>", False),
                 ("modes/a.cpp", '#include "b.h"', False),
                 ("modes/a.cpp", '#include "shell/common/component.h"', True),
                 ("modes/a.cpp", '#include "shell/qt/tform1.h"', True), ("modes/a.cpp", "#include <QWidget>", True),
                 ("modes/a.cpp", '#include "tests/modes/fakeform.h"', True),
                 ("modes/a.cpp", "#include <nlohmann/json.hpp>", True),
                 ("shell/common/a.h", '#include "modes/canvas.h"', False),
                 ("shell/common/a.h", "#include <nlohmann/json.hpp>", False),
                 ("shell/common/a.h", '#include "shell/win32/tform1.h"', True),
                 ("shell/common/a.h", '#include "shell/web/control.h"', True),
                 ("shell/qt/a.cpp", '#include "shell/qt/b.h"', False),
                 ("shell/qt/a.cpp", '#include "b.h"', False),
                 ("shell/qt/a.cpp", '#include "shell/common/formlayout.h"', False),
                 ("shell/qt/a.cpp", '#include <QWidget>', False),
                 ("shell/qt/a.cpp", '#include "shell/web/control.h"', True),
                 ("shell/win32/a.cpp", '#include "shell/qt/tform1.h"', True),
                 ("shell/web/a.h", '#include "shell/win32/tform1.h"', True)]
        for path, line, wrong in cases:
            with self.subTest(f"{path}: {line}"), tempfile.TemporaryDirectory() as folder:
                for name in (path, "modes/b.h", "shell/qt/b.h", "shell/common/formlayout.h", "shell/web/control.h",
                             "shell/win32/tform1.h", "shell/qt/tform1.h", "shell/common/component.h",
                             "modes/canvas.h", "tests/modes/fakeform.h"):
                    os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
                    with open(os.path.join(folder, name), "a", encoding="utf-8") as source:
                        source.write(line + "\n" if name == path else "")
                found = wrong_way(folder)
                self.assertEqual(len(found), 1 if wrong else 0, found)

    def test_a_circle_through_a_source_file_is_found(self):
        # b.cpp includes a.h, and a.h includes b.h: a circle of two units, through a source file.
        files = {"a.h": '#include "b.h"\n', "b.h": "#pragma once\n", "b.cpp": '#include "b.h"\n#include "x/a.h"\n',
                 "c.cpp": '#include "a.h"\n#include <QWidget>\n#include "modes/timer.h"\n'}
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "x"))
            for name, text in files.items():
                with open(os.path.join(folder, "x", name), "w", encoding="utf-8") as source:
                    source.write(text)
            graph = dependencies(folder)
        self.assertEqual(graph, {"x/a": {"x/b"}, "x/b": {"x/a"}, "x/c": {"x/a"}})
        self.assertEqual(circle(graph), ["x/a", "x/b", "x/a"])
        self.assertIsNone(circle({"a": {"b"}, "b": set(), "c": {"a", "b"}}))


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        graph = dependencies(ROOT, sys.argv[1:])
        print(drawing(graph))
        found = circle(graph)
        print("a circle: " + " -> ".join(found) if found else "no circle")
        sys.exit(1 if found else 0)
    unittest.main()
