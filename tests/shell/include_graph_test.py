"""The files of the shells and of the layer below them depend on each other one way only: no circle.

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
