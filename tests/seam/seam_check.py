#!/usr/bin/env python3
"""Holds the seam between the game and the runner by reading every #include:

- game code includes only the front door (engine/api/), the engine's public value headers
  listed below, and game folders; the program's start-up (app/) may also include the runner,
  which it builds;
- nothing in engine/ includes game code;
- no two game folders include each other, directly or round a longer loop (a folder is a
  file's own directory).

Usage: seam_check.py SOURCE_DIR. Prints every breach and exits 1 when there is one.
"""
import os
import re
import sys

GAME_FOLDERS = [
    "app", "blocks", "common", "core", "cutscenes", "effects", "enemies", "frontend", "items",
    "level", "levelobj", "physics", "player", "rooms", "scenery", "terrain", "tween",
]

# Engine headers that hold values and types both sides share, and nothing of the runner.
PUBLIC_VALUE_HEADERS = {
    "engine/collision/pixel_box.h",
    "engine/core/ds_kind.h",
    "engine/core/errors.h",
    "engine/core/event.h",
    "engine/core/instance.h",
    "engine/core/maths.h",
    "engine/core/object_def.h",
    "engine/core/object_table.h",
    "engine/core/scripts.h",
    "engine/core/strings.h",
    "engine/core/value.h",
    "engine/gfx/colour.h",
    "engine/gfx/draw_kinds.h",
    "engine/gfx/particle_kinds.h",
    "engine/gfx/shader_kernels.h",
    "engine/input/keys.h",
    "engine/settings/ini.h",
}

# The start-up builds the runner and loads the content into it.
STARTUP_FOLDER = "app"

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def sources(root, folder):
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for f in sorted(files):
            if f.endswith((".h", ".cpp")):
                path = os.path.join(dirpath, f)
                yield os.path.relpath(path, root), path


def includes(path):
    with open(path, encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def folder_of(include):
    return include.split("/", 1)[0]


def find_cycle(graph):
    """A list of folders forming a loop, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root):
    problems = []
    files_read = 0
    graph = {}
    for folder in GAME_FOLDERS:
        for rel, path in sources(root, folder):
            files_read += 1
            for inc in includes(path):
                top = folder_of(inc)
                if top == "engine":
                    if inc.startswith("engine/api/") or inc in PUBLIC_VALUE_HEADERS:
                        continue
                    if folder == STARTUP_FOLDER:
                        continue
                    problems.append(f"{rel}: includes {inc}, which is behind the front door")
                elif top in GAME_FOLDERS:
                    here, there = os.path.dirname(rel), os.path.dirname(inc)
                    if here != there:
                        graph.setdefault(here, set()).add(there)
                elif "/" in inc:
                    problems.append(f"{rel}: includes {inc} from outside the game and engine")
    for rel, path in sources(root, "engine"):
        files_read += 1
        for inc in includes(path):
            if folder_of(inc) in GAME_FOLDERS:
                problems.append(f"{rel}: the engine includes game code {inc}")
    for inc in PUBLIC_VALUE_HEADERS:
        if not os.path.isfile(os.path.join(root, inc)):
            problems.append(f"{inc}: listed as a public value header but missing")
        else:
            for sub in includes(os.path.join(root, inc)):
                if sub.startswith("engine/") and sub not in PUBLIC_VALUE_HEADERS:
                    problems.append(f"{inc}: a public value header includes {sub}")
    cycle = find_cycle(graph)
    if cycle:
        problems.append("game folders include each other: " + " -> ".join(cycle))
    return problems, files_read


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    problems, files_read = check(root)
    if files_read < 100:
        problems.append(f"only {files_read} files read under {root}: wrong source folder?")
    for p in problems:
        print(p)
    print(f"{files_read} files read, {len(problems)} breaches of the seam")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
