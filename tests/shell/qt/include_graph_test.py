"""The files of the Qt shell depend on each other one way only: no circle among them.

A header and its source are one unit, named after the file without its extension (tform1.h and
tform1.cpp are the unit tform1). A unit depends on each unit of the same folder whose header one of its
files includes with quotes. Headers of other folders (the program's logic in modes/, Qt) are left out:
they include nothing of the shell. A circle fails the test, which names the units around it.

Usage: include_graph_test.py [FOLDER] (default: shell/qt); also runs under unittest.
"""

import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
SHELL = os.path.join(ROOT, "shell", "qt")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".cpp")


def dependencies(folder):
    """Each unit of the folder with the set of units of the same folder that it includes."""
    names = [n for n in os.listdir(folder) if n.endswith(SOURCES)]
    units = {os.path.splitext(n)[0] for n in names}
    graph = {unit: set() for unit in units}
    for name in names:
        unit = os.path.splitext(name)[0]
        with open(os.path.join(folder, name), encoding="utf-8") as source:
            for included in INCLUDE.findall(source.read()):
                target = os.path.splitext(included)[0]
                if "/" not in included and target in units and target != unit:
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
        graph = dependencies(SHELL)
        self.assertIn("tform1", graph)
        found = circle(graph)
        self.assertIsNone(found, f"a circle: {' -> '.join(found or [])}\n{drawing(graph)}")

    def test_a_circle_through_a_source_file_is_found(self):
        # b.cpp includes a.h, and a.h includes b.h: a circle of two units, through a source file.
        files = {"a.h": '#include "b.h"\n', "b.h": "#pragma once\n", "b.cpp": '#include "b.h"\n#include "a.h"\n',
                 "c.cpp": '#include "a.h"\n#include <QWidget>\n#include "modes/timer.h"\n'}
        with tempfile.TemporaryDirectory() as folder:
            for name, text in files.items():
                with open(os.path.join(folder, name), "w", encoding="utf-8") as source:
                    source.write(text)
            graph = dependencies(folder)
        self.assertEqual(graph, {"a": {"b"}, "b": {"a"}, "c": {"a"}})
        self.assertEqual(circle(graph), ["a", "b", "a"])
        self.assertIsNone(circle({"a": {"b"}, "b": set(), "c": {"a", "b"}}))


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        graph = dependencies(sys.argv[1])
        print(drawing(graph))
        found = circle(graph)
        print("a circle: " + " -> ".join(found) if found else "no circle")
        sys.exit(1 if found else 0)
    unittest.main()
