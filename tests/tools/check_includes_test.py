#!/usr/bin/env python3
"""tools/check-includes on small trees: what it lets pass and what it refuses."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-includes")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)
        # Lines about the tool's own known list refer to the real tree: not this one's business.
        lines = [l for l in done.stdout.splitlines() if not l.startswith("no longer needed")]
        return done.returncode, lines


HEADERS = {
    "engine/base/Ref.h": "",
    "engine/script/ScriptObject.h": "",
    "src/system/Random.h": "",
    "src/data/Record.h": "",
    "src/input/Keys.h": "",
    "src/object/Object.h": "",
    "src/app/GameManager.h": "",
    "src/gui/GuiManager.h": "",
    "src/script/RimoObject.h": "",
}


class CheckIncludes(unittest.TestCase):
    def test_includes_that_keep_the_rule(self):
        cases = {
            "src/data/Record.cpp": '#include "base/Ref.h"\n#include "Record.h"\n',
            # "script/" names engine/script here: src/script has no such file.
            "src/data/Reader.cpp": '#include "script/ScriptObject.h"\n',
            "src/object/Object.cpp": '#include "data/Record.h"\n#include "input/Keys.h"\n',
            # The running game may reach the game manager.
            "src/object/ObjectFrame.cpp": '#include "app/GameManager.h"\n',
            "src/gui/GuiManager.cpp": '#include "object/Object.h"\n#include "app/GameManager.h"\n',
            "src/app/AppDelegate.cpp": '#include "gui/GuiManager.h"\n#include "script/RimoObject.h"\n',
            "src/app/GameScene.cpp": "#include <vector>\n#include \"missing/Generated.h\"\n",
            # The engine finds its own headers first, whatever src/ holds under the same name.
            "engine/script/Names.h": "",
            "src/script/Names.h": "",
            "engine/base/Bindings.cpp": '#include "script/Names.h"\n#include <script/Names.h>\n',
        }
        status, lines = run({**HEADERS, **cases})
        self.assertEqual(lines, [])
        self.assertEqual(status, 0)

    def test_includes_from_below_are_named_with_their_line(self):
        cases = {
            "engine/base/Vector.h": '#pragma once\n#include "system/Random.h"\n',
            "src/object/ObjectLinks.cpp": '// text windows\n\n#include "gui/GuiManager.h"\n',
            "src/data/Record.cpp": '#include "object/Object.h"\n',
            "src/app/GameManager.cpp": '#include "script/RimoObject.h"\n',
            "src/input/Keys.cpp": '#include "../app/GameManager.h"\n',
        }
        status, lines = run({**HEADERS, **cases})
        self.assertEqual(status, 1)
        self.assertEqual(sorted(lines), [
            "engine/base/Vector.h:2: includes src/system/Random.h (records and helpers, above engine)",
            "src/app/GameManager.cpp:1: includes src/script/RimoObject.h (top, above game manager)",
            "src/data/Record.cpp:1: includes src/object/Object.h (running game, above records and helpers)",
            "src/input/Keys.cpp:1: includes src/app/GameManager.h (game manager, above devices)",
            "src/object/ObjectLinks.cpp:3: includes src/gui/GuiManager.h (top, above running game)",
        ])

    def test_includes_in_other_spellings_are_resolved_too(self):
        # The compiler finds our headers through the <...> form and through a macro as well, and reads an
        # include continued on the next line as one.
        cases = {
            "src/object/ObjectLinks.cpp": '#include <gui/GuiManager.h>\n',
            "src/object/ObjectFrame.cpp": '#define TEXTS "gui/GuiManager.h"\n#include TEXTS\n',
            "src/data/Record.cpp": '#include \\\n    "object/Object.h"\n',
            # A macro of a header defined elsewhere in our files.
            "src/object/Names.h": '#pragma once\n#define RIMO_OBJECT_H <script/RimoObject.h>\n',
            "src/scene/Scene.cpp": '#include "object/Names.h"\n#include RIMO_OBJECT_H\n',
            # System headers in either form, and a macro we don't define, are no layer's business.
            "src/app/GameScene.cpp": "#include <vector>\n#include <ft2build.h>\n#include FT_FREETYPE_H\n",
        }
        status, lines = run({**HEADERS, **cases})
        self.assertEqual(status, 1)
        self.assertEqual(sorted(lines), [
            "src/data/Record.cpp:1: includes src/object/Object.h (running game, above records and helpers)",
            "src/object/ObjectFrame.cpp:2: includes src/gui/GuiManager.h (top, above running game)",
            "src/object/ObjectLinks.cpp:1: includes src/gui/GuiManager.h (top, above running game)",
            "src/scene/Scene.cpp:2: includes src/script/RimoObject.h (top, above running game)",
        ])

    def test_a_folder_of_no_layer_is_refused(self):
        status, lines = run({**HEADERS, "src/newthing/Thing.cpp": '#include "data/Record.h"\n'})
        self.assertEqual(status, 1)
        self.assertEqual(lines, ["src/newthing: a folder of no layer; give it one in tools/check-includes"])


if __name__ == "__main__":
    unittest.main()
