#!/usr/bin/env python3
"""Holds the seam between the game and the runner, and the engine's layers, by reading every
#include (quoted or angle-bracket) of every file under the game folders and engine/, whatever
its name ends in:

- game code (the key tool's too) includes only the front door (engine/api/), the engine's
  public value headers and game folders; the programs' start-ups (app/, the tool's main and
  start-up files) may also include the runner, which they build;
- nothing in engine/ includes game code;
- the engine's layers include downward only: the modules (every engine folder but runner/
  and api/) include neither the runner nor the front door, the runner does not include the
  front door, and no front-door header includes the runner (the front door's sources
  implement the built-ins on the runner);
- a public value header includes only other public value headers;
- no two game folders include each other, directly or round a longer loop (a folder is a
  file's own directory).

An include is read as the compiler finds it: a quoted one next to the including file first,
then from the source folder; `..` is followed. An include whose file the check cannot read
(a macro) is a breach.

The game folders and the value headers are the build's own lists, which CMake passes:
Usage: seam_check.py SOURCE_DIR --game-dirs A,B,... --value-headers X,Y,...
Prints every breach and exits 1 when there is one.
"""
import argparse
import os
import re
import sys

ENGINE = "engine"
RUNNER = "engine/runner/"
FRONT_DOOR = "engine/api/"

# The start-ups build the runner and load the content into it: the game's folder, and the
# key tool's main and start-up files (its object stays in front of the door).
STARTUP = ("app/", "orvane/main.cpp", "orvane/startup.h", "orvane/startup.cpp")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include(?:_next)?\b[ \t]*(.*)$', re.MULTILINE)
QUOTED = re.compile(r'"([^"]+)"')
ANGLED = re.compile(r"<([^>]+)>")


def sources(root, folder):
    """Every file under the folder: an include in a file of any ending counts."""
    for dirpath, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(dirpath, f)
            yield os.path.relpath(path, root).replace(os.sep, "/"), path


def includes(root, rel, path):
    """The includes of a file as paths from the source folder: (path or None, as written).
    None is an include that names no file the check can follow."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    here = os.path.dirname(rel)
    for m in INCLUDE.finditer(text):
        written = m.group(1).strip()
        quoted = QUOTED.match(written)
        angled = ANGLED.match(written)
        if quoted:
            name = quoted.group(1)
            beside = os.path.normpath(os.path.join(here, name)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(root, beside)):
                yield beside, written
            else:
                yield os.path.normpath(name).replace(os.sep, "/"), written
        elif angled:
            yield os.path.normpath(angled.group(1)).replace(os.sep, "/"), written
        else:
            yield None, written


def folder_of(include):
    return include.split("/", 1)[0]


def engine_layer(rel):
    """runner, api or module, for a path under engine/."""
    if rel.startswith(RUNNER):
        return "runner"
    if rel.startswith(FRONT_DOOR):
        return "api"
    return "module"


def is_header(rel):
    return not rel.endswith((".cpp", ".cc", ".cxx", ".c++", ".c"))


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


def check_game(root, game_folders, value_headers, problems):
    files_read = 0
    graph = {}
    for folder in game_folders:
        for rel, path in sources(root, folder):
            files_read += 1
            for inc, written in includes(root, rel, path):
                if inc is None:
                    problems.append(f"{rel}: #include {written} names no file the check can read")
                    continue
                top = folder_of(inc)
                if top == ENGINE:
                    if inc.startswith(FRONT_DOOR) or inc in value_headers:
                        continue
                    if rel.startswith(STARTUP):
                        continue
                    problems.append(f"{rel}: includes {inc}, which is behind the front door")
                elif top in game_folders:
                    here, there = os.path.dirname(rel), os.path.dirname(inc)
                    if here != there:
                        graph.setdefault(here, set()).add(there)
                elif top == ".." or ("/" in inc and written.startswith('"')):
                    problems.append(f"{rel}: includes {inc} from outside the game and engine")
    cycle = find_cycle(graph)
    if cycle:
        problems.append("game folders include each other: " + " -> ".join(cycle))
    return files_read


def check_engine(root, game_folders, problems):
    files_read = 0
    for rel, path in sources(root, ENGINE):
        files_read += 1
        layer = engine_layer(rel)
        for inc, written in includes(root, rel, path):
            if inc is None:
                problems.append(f"{rel}: #include {written} names no file the check can read")
                continue
            top = folder_of(inc)
            if top in game_folders:
                problems.append(f"{rel}: the engine includes game code {inc}")
            elif top == "..":
                problems.append(f"{rel}: includes {inc} from outside the source folder")
            if top != ENGINE:
                continue
            target = engine_layer(inc)
            if layer == "module" and target != "module":
                problems.append(f"{rel}: a module below the runner includes {inc}")
            elif layer == "runner" and target == "api":
                problems.append(f"{rel}: the runner includes the front door {inc}")
            elif layer == "api" and target == "runner" and is_header(rel):
                problems.append(f"{rel}: a front-door header includes the runner {inc}")
    return files_read


def check_value_headers(root, value_headers, problems):
    for inc in sorted(value_headers):
        if engine_layer(inc) != "module" or folder_of(inc) != ENGINE:
            problems.append(f"{inc}: listed as a public value header but not an engine module's")
        elif not os.path.isfile(os.path.join(root, inc)):
            problems.append(f"{inc}: listed as a public value header but missing")
        else:
            for sub, _ in includes(root, inc, os.path.join(root, inc)):
                if sub is not None and sub.startswith("engine/") and sub not in value_headers:
                    problems.append(f"{inc}: a public value header includes {sub}")


def check(root, game_folders, value_headers):
    problems = []
    game_folders = list(game_folders)
    value_headers = set(value_headers)
    files_read = check_game(root, game_folders, value_headers, problems)
    files_read += check_engine(root, game_folders, problems)
    check_value_headers(root, value_headers, problems)
    return problems, files_read


def split_list(text):
    return [item for item in text.replace(";", ",").split(",") if item]


def main(argv):
    parser = argparse.ArgumentParser(description="Holds the seam and the engine's layers.")
    parser.add_argument("source_dir")
    parser.add_argument("--game-dirs", required=True, help="the build's game folders")
    parser.add_argument("--value-headers", required=True, help="the build's public value headers")
    args = parser.parse_args(argv)
    root = args.source_dir
    game_folders = split_list(args.game_dirs)
    value_headers = split_list(args.value_headers)
    problems, files_read = check(root, game_folders, value_headers)
    if files_read < 100:
        problems.append(f"only {files_read} files read under {root}: wrong source folder?")
    if not value_headers:
        problems.append("no public value headers given")
    for p in problems:
        print(p)
    print(f"{files_read} files read, {len(problems)} breaches of the seam")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
