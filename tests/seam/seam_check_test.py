#!/usr/bin/env python3
"""Plants each kind of breach in a copy of the game folders and engine/ and holds that the seam
check fails on it, naming the planted file; the clean copy must pass first, so each failure
is the plant's.

Usage: seam_check_test.py SOURCE_DIR --game-dirs A,B,... --value-headers X,Y,...
(the same arguments as seam_check.py).
"""
import argparse
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "seam_check.py")
spec = importlib.util.spec_from_file_location("seam_check", CHECK)
seam_check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(seam_check)

RUNNER_QUOTED = '#include "engine/runner/runner.h"\n'

# (what is planted, file, its text): each must fail the check.
PLANTS = [
    ("an angle-bracket include of the runner from game code", "player/planted.cpp",
     "#include <engine/runner/runner.h>\n"),
    ("a runner header reached through ..", "player/planted.cpp",
     '#include "../engine/runner/headless.h"\n'),
    ("an include through a macro", "player/planted.cpp",
     '#define RUNNER "engine/runner/runner.h"\n#include RUNNER\n'),
    ("the key tool's object including the runner", "orvane/object0.h", RUNNER_QUOTED),
    ("a front-door header including the runner", "engine/api/planted.h", RUNNER_QUOTED),
    ("a front-door header including the runner by angle brackets", "engine/api/planted.h",
     "#include <engine/runner/runner.h>\n"),
    ("a collision module source including the runner", "engine/collision/planted.cpp",
     RUNNER_QUOTED),
    ("a draw stage header including the runner", "engine/gfx/planted.h", RUNNER_QUOTED),
    ("an event pump including the front door", "engine/platform/planted.cpp",
     '#include "engine/api/instances.h"\n'),
    ("the runner including the front door", "engine/runner/planted.h",
     '#include "engine/api/state.h"\n'),
    ("the engine including game code", "engine/core/planted.cpp",
     '#include "common/object_ids.h"\n'),
    ("a public value header including a module's private header",
     "engine/input/keys.h", '#include "engine/input/input.h"\n'),
    ("two game folders including each other", "common/planted.h",
     '#include "player/obj_player.h"\n'),
] + [
    (f"a game source ending in {ext} including the runner", f"enemies/planted{ext}", RUNNER_QUOTED)
    for ext in (".inc", ".ipp", ".tpp", ".inl", ".hpp", ".cc", ".cxx", ".hh", ".h++")
]


def copy_tree(root, game_dirs, into):
    for folder in list(game_dirs) + ["engine"]:
        shutil.copytree(os.path.join(root, folder), os.path.join(into, folder))


def plant(tree, rel, text):
    """Writes the plant (appended to a file that exists); returns how to take it out again."""
    path = os.path.join(tree, rel)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)

    def undo():
        if old is None:
            os.remove(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(old)

    return undo


def run(argv):
    parser = argparse.ArgumentParser(description="Plants breaches and runs the seam check.")
    parser.add_argument("source_dir")
    parser.add_argument("--game-dirs", required=True)
    parser.add_argument("--value-headers", required=True)
    args = parser.parse_args(argv)
    root = args.source_dir
    game_dirs = seam_check.split_list(args.game_dirs)
    value_headers = seam_check.split_list(args.value_headers)
    failures = []
    with tempfile.TemporaryDirectory(prefix="seam_planted_") as tree:
        copy_tree(root, game_dirs, tree)
        problems, _ = seam_check.check(tree, game_dirs, value_headers)
        if problems:
            print("the clean copy fails the check already:")
            for p in problems:
                print("  " + p)
            return 1

        for what, rel, text in PLANTS:
            undo = plant(tree, rel, text)
            problems, _ = seam_check.check(tree, game_dirs, value_headers)
            undo()
            named = [p for p in problems if rel in p or "include each other" in p]
            if not named:
                failures.append(f"{what} ({rel}) passes the check")
            else:
                print(f"fails as it must: {what}: {named[0]}")

        # The list of value headers is the one the build passes: without a header game code
        # includes, the check fails; with the runner in it, too.
        for what, headers in [
            ("the build's value headers without engine/input/keys.h",
             [h for h in value_headers if h != "engine/input/keys.h"]),
            ("the build's value headers with the runner", value_headers + ["engine/runner/runner.h"]),
        ]:
            problems, _ = seam_check.check(tree, game_dirs, headers)
            if not problems:
                failures.append(f"{what} passes the check")
            else:
                print(f"fails as it must: {what}: {problems[0]}")

        # The program itself: exit status 1 and the breach printed.
        undo = plant(tree, "player/planted.cpp", "#include <engine/runner/runner.h>\n")
        cmd = [sys.executable, CHECK, tree, "--game-dirs", args.game_dirs,
               "--value-headers", args.value_headers]
        out = subprocess.run(cmd, capture_output=True, text=True)
        undo()
        if out.returncode != 1 or "player/planted.cpp" not in out.stdout:
            failures.append(f"seam_check.py exits {out.returncode} on a planted breach:\n"
                            + out.stdout + out.stderr)
        clean = subprocess.run(cmd, capture_output=True, text=True)
        if clean.returncode != 0:
            failures.append(f"seam_check.py exits {clean.returncode} on the clean copy:\n"
                            + clean.stdout + clean.stderr)

    for f in failures:
        print("FAIL: " + f)
    print(f"{len(PLANTS) + 2} planted breaches, {len(failures)} not caught")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
