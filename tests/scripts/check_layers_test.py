"""scripts/check-layers on a small fixture tree (tests/fixtures/layering, which holds one
deliberately wrong include) and on the real tree."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
CHECKER = os.path.join(REPO, "scripts", "check-layers")
FIXTURE = os.path.join(REPO, "tests", "fixtures", "layering")
WRONG_LINE = '#include "Game/Manager.h"  // wrong: the framework may not include the top of the game\n'


def run(root):
    done = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True, check=False)
    return done.returncode, done.stdout.splitlines()


class FixtureTree:
    """A copy of the fixture tree that a case may change."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp()
        self.root = os.path.join(self.dir, "tree")
        shutil.copytree(FIXTURE, self.root)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def edit(self, relative, old, new):
        with open(self.path(relative), encoding="utf-8") as f:
            text = f.read()
        assert old in text, f"{old!r} is not in {relative}"
        with open(self.path(relative), "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))

    def write(self, relative, text):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_the_wrong_include_fails_naming_its_file_and_line(self):
        status, lines = run(FIXTURE)
        self.assertEqual(status, 1)
        self.assertEqual(lines, ["Classes/Halyard/Widget.cpp:3: includes Game/Manager.h (Classes/Game/Manager.h): "
                                 "`framework` may not include `top`"])

    def test_without_the_wrong_include_the_fixture_passes(self):
        # The allowed upward edge (platform to top) and the downward includes are all accepted.
        with FixtureTree() as tree:
            tree.edit("Classes/Halyard/Widget.cpp", WRONG_LINE, "")
            status, lines = run(tree.root)
            self.assertEqual((status, lines), (0, ["check-layers: every include keeps to docs/ARCHITECTURE.md"]))

    def test_other_faults_are_named(self):
        cases = [
            ("an outside library the layer may not use",
             lambda t: t.write("Classes/Game/Screen.cpp", '#include <SDL.h>\n'),
             "Classes/Game/Screen.cpp:1: includes SDL.h: `top` may not include `sdl`"),
            ("an include written relative to the file",
             lambda t: t.write("engine/core/Clock.cpp", '#include "../../Classes/Game/Manager.h"\n'),
             "engine/core/Clock.cpp:1: includes ../../Classes/Game/Manager.h (Classes/Game/Manager.h): "
             "`keel` may not include `top`"),
            ("a source that no layer holds",
             lambda t: t.write("desktop/main.cpp", '#include "core/Object.h"\n'),
             "desktop/main.cpp: lies in no layer of docs/ARCHITECTURE.md"),
            ("an allowed edge that no include uses any more",
             lambda t: t.write("Classes/Platform/Device.cpp", '#include "Halyard/Widget.h"\n'),
             "docs/ARCHITECTURE.md:13: this allowed edge is no include of the tree any more"),
            ("the allowed edge does not cover another file of the same layer",
             lambda t: t.write("Classes/Platform/Battery.cpp", '#include "Game/Manager.h"\n'),
             "Classes/Platform/Battery.cpp:1: includes Game/Manager.h (Classes/Game/Manager.h): "
             "`platform` may not include `top`"),
        ]
        for name, change, expected in cases:
            with self.subTest(name), FixtureTree() as tree:
                tree.edit("Classes/Halyard/Widget.cpp", WRONG_LINE, "")
                change(tree)
                status, lines = run(tree.root)
                self.assertEqual((status, lines), (1, [expected]))

    def test_a_page_that_names_an_unknown_layer_is_refused(self):
        with FixtureTree() as tree:
            tree.edit("docs/ARCHITECTURE.md", "| `framework` `keel` |", "| `framework` `kernel` |")
            status, _ = run(tree.root)
            self.assertEqual(status, 2)

    def test_the_real_tree_keeps_its_layers(self):
        status, lines = run(REPO)
        self.assertEqual(status, 0, "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
