#!/usr/bin/env python3
"""Holds the seam between the game and the runner, and the engine's layers, on what the build
really did:

- every object of the game, the key tool and the engine: the compiler's own record of each
  file it read (Ninja's dependency log, or the depfile beside the object that the Makefile
  generator keeps), each path resolved to the real file, and the files a command line forces
  in (-include, as a precompiled header is);
- every other file under those folders (headers, and sources the build does not compile),
  preprocessed alone with its program's flags from compile_commands.json;
- the undefined symbols of the game's and the key tool's objects (nm), against the symbols
  the engine's and the start-up files' objects define;
- the include lines as written, for the branches this build does not compile.

The rules:
- game code reads only the game's folders, the front door (engine/api/) and the engine's
  public value headers; the key tool's code likewise, with its own folder. Their start-up
  files (which build the runner) may read anything of the engine besides;
- the game and the key tool use no engine symbol outside the front door's objects and the
  value headers' own sources, and none their start-up files define, start-up aside. A
  symbol is judged by where it is defined: a function a public header declares and a file
  behind the front door defines is allowed only by its signature and that file, as listed
  (--defined-behind);
- the engine reads nothing outside engine/, and each engine folder only itself and the
  folders below it in the layers' order; a front-door header reads only the front door and
  value headers, a value header only value headers;
- no two game folders read each other, directly or round a longer loop (a folder is a
  file's own directory);
- a program's targets compile only files in that program's folders.

Usage: seam_check.py SOURCE_DIR BUILD_DIR --game-dirs A,B --tool-dirs T --startup S,...
         --value-headers X,Y --engine-layers L1,L2,... --engine-targets E
         --game-targets G,... --tool-targets T,... [--defined-behind SIGNATURE@FILE ...]
Prints every breach and the layers' order; exits 1 when there is a breach.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass, field

ENGINE = "engine"
FRONT_DOOR = "engine/api/"
SOURCE_ENDINGS = (".cpp", ".cc", ".cxx", ".c++", ".c")


@dataclass
class Layout:
    root: str
    build: str
    game_dirs: list
    tool_dirs: list
    startup: list
    value_headers: set
    layers: list
    targets: dict  # target name -> "engine", "game" or "tool"
    # The functions a public header declares that an engine file behind the front door
    # defines: signature -> that file.
    defined_behind: dict = field(default_factory=dict)

    def rel(self, path):
        """A path as seen from the source folder after resolving links, or None outside it
        (a system header) or in the build folder (generated)."""
        real = os.path.realpath(path)
        for base, inside in ((self.build, None), (self.root, True)):
            if real == base or real.startswith(base + os.sep):
                return os.path.relpath(real, self.root).replace(os.sep, "/") if inside else None
        return None

    def side(self, rel):
        top = rel.split("/", 1)[0]
        if top == ENGINE and "/" in rel:
            return "engine"
        if top in self.game_dirs and "/" in rel:
            return "game"
        if top in self.tool_dirs and "/" in rel:
            return "tool"
        return "other"

    def is_startup(self, rel):
        return any(rel.startswith(s) if s.endswith("/") else rel == s for s in self.startup)

    def layer(self, rel):
        """The index of an engine file's folder in the layers' order, or None."""
        parts = rel.split("/")
        if len(parts) < 3 or parts[1] not in self.layers:
            return None
        return self.layers.index(parts[1])

    def may_read(self, reader, dep):
        """None, or why the file `reader` may not read `dep` (both from the source folder)."""
        side = self.side(reader)
        there = self.side(dep)
        if side in ("game", "tool"):
            if there == side:
                return None
            if there == "engine":
                public = dep.startswith(FRONT_DOOR) or dep in self.value_headers
                if public or self.is_startup(reader):
                    return None
                return "which is behind the front door"
            return "outside its program, the front door and the value headers"
        if side != "engine":
            return None
        if there != "engine":
            return "outside the engine"
        here, up = self.layer(reader), self.layer(dep)
        if here is None:
            return None  # told once, for the folder
        if up is None or up > here:
            return f"above {reader.split('/')[1]}/ in the engine's layers"
        if dep.startswith(FRONT_DOOR) or dep in self.value_headers:
            return None
        if reader in self.value_headers:
            return "from a value header, and it is none"
        if reader.startswith(FRONT_DOOR) and not reader.endswith(SOURCE_ENDINGS):
            return "from a front-door header, and it is no value header"
        return None


@dataclass
class Record:
    reads: dict = field(default_factory=dict)  # reader (from the source folder) -> dep paths
    objects: list = field(default_factory=list)  # (target, source rel, object path)
    undefined: dict = field(default_factory=dict)  # source rel -> mangled symbols it uses
    defs: dict = field(default_factory=dict)  # mangled symbol -> engine and start-up sources
    demangled: dict = field(default_factory=dict)


def split_list(text):
    return [item for item in text.replace(";", ",").split(",") if item]


# ---- what the compiler read ---------------------------------------------------------------


def make_deps(text):
    """The files of a make-style dependency rule (`-M` output, a compiler's depfile): the first
    rule's prerequisites, unescaped; the empty rules -MP adds after it are no reads."""
    text = text.replace("\\\r\n", " ").replace("\\\n", " ")
    _, _, files = text.split("\n", 1)[0].partition(": ")
    out, cur, i = [], "", 0
    while i < len(files):
        c = files[i]
        if c == "\\" and i + 1 < len(files) and files[i + 1] in " #":
            cur += files[i + 1]
            i += 2
            continue
        if c == "$" and files[i + 1:i + 2] == "$":
            cur += "$"
            i += 2
            continue
        if c.isspace():
            if cur:
                out.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    if cur:
        out.append(cur)
    return out


class Command:
    """One compile command of compile_commands.json."""

    def __init__(self, entry):
        self.directory = entry["directory"]
        self.args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        self.file = os.path.join(self.directory, entry["file"])
        out = self.args[self.args.index("-o") + 1] if "-o" in self.args else ""
        self.output = out
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
        self.target = m.group(1) if m else None

    def forced(self):
        """The files the command includes before the source (-include), as given."""
        found = []
        for i, a in enumerate(self.args):
            if a == "-include" and i + 1 < len(self.args):
                found.append(self.args[i + 1])
            elif a.startswith("-include") and len(a) > len("-include") and a != "-include-pch":
                found.append(a[len("-include"):])
        return [os.path.join(self.directory, f) for f in found]

    def preprocess_args(self, path, keep_forced=True):
        """The command's flags around `path`, preprocessing only, the record on stdout."""
        args, skip = [], False
        for i, a in enumerate(self.args[1:], 1):
            if skip:
                skip = False
                continue
            if a in ("-o", "-MF", "-MT", "-MQ") or (a == "-include" and not keep_forced):
                skip = True
                continue
            if a in ("-c", "-MD", "-MMD") or os.path.join(self.directory, a) == self.file:
                continue
            args.append(a)
        return [self.args[0]] + args + ["-x", "c++", "-w", "-M", path]


def preprocess(command, path, keep_forced=True):
    """The files of ours the preprocessor reads for `path` alone: (paths, None) or (None,
    error). The standard library is left out (the compiler's own folders are not searched,
    and what it does not find counts as made by the build), which makes this several times
    cheaper; every folder the command names is searched."""
    args = command.preprocess_args(path, keep_forced)
    args[1:1] = ["-nostdinc", "-nostdinc++", "-MG"]
    out = subprocess.run(args, cwd=command.directory, capture_output=True, text=True)
    if out.returncode != 0:
        first = next((line for line in out.stderr.splitlines() if "error" in line), out.stderr)
        return None, first.strip()
    files = [os.path.join(command.directory, f) for f in make_deps(out.stdout)]
    return [f for f in files if os.path.exists(f)], None


def cache_value(build, name):
    """A value of the build folder's CMakeCache.txt, or None."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                if key.split(":", 1)[0] == name:
                    return value
    except OSError:
        pass
    return None


def ninja_deps(build, outputs):
    """Ninja's dependency log for the outputs: output -> files, for valid records only; none
    when Ninja did not make the build."""
    if not os.path.exists(os.path.join(build, "build.ninja")):
        return {}
    ninja = cache_value(build, "CMAKE_MAKE_PROGRAM") or "ninja"
    try:
        out = subprocess.run([ninja, "-C", build, "-t", "deps"] + outputs, capture_output=True,
                             text=True)
    except OSError:
        return {}
    deps, current = {}, None
    for line in out.stdout.splitlines():
        if line and not line[0].isspace():
            current = None
            name, _, rest = line.partition(": #deps")
            if rest and "(VALID)" in rest:
                current = name
                deps[current] = []
        elif line.strip() and current is not None:
            deps[current].append(os.path.join(build, line.strip()))
    return deps


def depfile_deps(command):
    """The compiler's own depfile beside the object (`-MD`, which the Makefile generator
    keeps), or None."""
    try:
        with open(os.path.join(command.directory, command.output + ".d"), encoding="utf-8",
                  errors="surrogateescape") as f:
            text = f.read()
    except OSError:
        return None
    return [os.path.join(command.directory, p) for p in make_deps(text)]


def dependency_records(build, commands):
    """Output -> the files the compiler read for it, from what the generator keeps: Ninja's
    dependency log, else the depfile. An object without a record is left out."""
    deps = ninja_deps(build, [c.output for c in commands])
    for c in commands:
        if c.output not in deps:
            files = depfile_deps(c)
            if files is not None:
                deps[c.output] = files
    return deps


def nm_symbols(paths, flags):
    """nm over the objects: path -> set of mangled names."""
    result = {p: set() for p in paths}
    for start in range(0, len(paths), 200):
        chunk = paths[start:start + 200]
        out = subprocess.run(["nm", "-A"] + flags + chunk, capture_output=True, text=True)
        for line in out.stdout.splitlines():
            name, _, rest = line.partition(":")
            parts = rest.split()
            if name in result and parts:
                result[name].add(parts[-1])
    return result


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    return dict(zip(names, out.stdout.splitlines()))


def add_symbols(layout, record, objects):
    """The game's and the tool's undefined symbols, and the symbols the engine and the
    start-up files define."""
    users, definers = [], []
    for target, src, obj in objects:
        program = layout.targets.get(target)
        if program in ("game", "tool") and not layout.is_startup(src):
            users.append((src, obj))
        elif program is not None:
            definers.append((src, obj))
    used = nm_symbols([obj for _, obj in users], ["--undefined-only"])
    for src, obj in users:
        record.undefined.setdefault(src, set()).update(used[obj])
    defined = nm_symbols([obj for _, obj in definers], ["--defined-only", "--extern-only"])
    for src, obj in definers:
        for sym in defined[obj]:
            record.defs.setdefault(sym, set()).add(src)


def held_files(layout):
    """Every file under the engine, the game's and the tool's folders."""
    for folder in [ENGINE] + layout.game_dirs + layout.tool_dirs:
        for dirpath, dirs, files in os.walk(os.path.join(layout.root, folder)):
            dirs.sort()
            for f in sorted(files):
                yield os.path.relpath(os.path.join(dirpath, f), layout.root).replace(os.sep, "/")


def read_alone(layout, record, commands_by_side, rels, problems, jobs=4):
    """Preprocesses each file alone with its side's flags, into the record."""

    def one(rel):
        command = commands_by_side.get(layout.side(rel))
        if command is None:
            return rel, None, f"{rel}: no compile command of its program to read it with"
        files, error = preprocess(command, os.path.join(layout.root, rel))
        if error:
            return rel, None, f"{rel}: the preprocessor cannot read it alone: {error}"
        return rel, files + forced_reads(layout, command), None

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for rel, files, problem in pool.map(one, rels):
            if problem:
                problems.append(problem)
            else:
                record.reads.setdefault(rel, set()).update(files)


_forced_cache = {}


def forced_reads(layout, command):
    """What the command's forced includes read: a precompiled header hides them from the
    compiler's own record."""
    files = []
    for path in command.forced():
        key = (path, tuple(command.args))
        if key not in _forced_cache:
            got, _ = preprocess(command, path, keep_forced=False)
            _forced_cache[key] = [path] + (got or [])
        files += _forced_cache[key]
    return files


def newer_than(output, files):
    """A file of `files` changed after `output` was written, or None: the record is then
    not what the sources hold now."""
    try:
        built = os.stat(output).st_mtime_ns
    except OSError:
        return output
    for f in files:
        try:
            if os.stat(f).st_mtime_ns > built:
                return f
        except OSError:
            pass  # told as a file the compiler read that is not there
    return None


def targets_hold(layout, command, src):
    """A program's target compiles only files of that program's folders."""
    program = layout.targets.get(command.target)
    side = layout.side(src) if src else "other"
    if program is not None and side != program:
        return [f"{src or command.file}: the {program} target {command.target} compiles it, "
                f"outside the {program}'s folders"]
    return []


def build_record(layout, problems, jobs=4):
    """The record of the build in layout.build; what keeps it from being read goes into
    `problems`."""
    path = os.path.join(layout.build, "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as f:
            commands = [Command(e) for e in json.load(f)]
    except (OSError, ValueError) as e:
        problems.append(f"cannot read {path}: {e}")
        return Record()
    record = Record()
    held, by_side = [], {}
    for c in commands:
        src = layout.rel(c.file)
        program = layout.targets.get(c.target)
        if program is None and (src is None or layout.side(src) == "other"):
            continue
        problems += targets_hold(layout, c, src)
        held.append((c, src))
        if program is not None:
            by_side.setdefault(program, c)
    deps = dependency_records(layout.build, [c for c, _ in held])
    compiled = set()
    for c, src in held:
        if c.output not in deps:
            problems.append(f"{src or c.file}: no record of the files {c.output} read in "
                            f"{layout.build} (Ninja's dependency log or the compiler's "
                            f"{c.output}.d): build it before the seam check")
            continue
        stale = newer_than(os.path.join(c.directory, c.output), deps[c.output])
        if stale:
            problems.append(f"{src or c.file}: {stale} changed after {c.output} was built: "
                            "build before the seam check")
        reads = deps[c.output] + forced_reads(layout, c)
        record.reads.setdefault(src or c.file, set()).update(reads)
        record.objects.append((c.target, src or c.file, os.path.join(c.directory, c.output)))
        if src:
            compiled.add(src)
    alone = [rel for rel in held_files(layout) if rel not in compiled]
    read_alone(layout, record, by_side, alone, problems, jobs)
    add_symbols(layout, record, record.objects)
    return record


# ---- the rules on the record ----------------------------------------------------------------


def find_cycle(graph):
    """A list of folders forming a loop, or None."""
    state, stack = {}, []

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


def allowed_symbol_sources(layout, src):
    """The engine sources whose symbols game code may use: the front door's and the value
    headers' own."""
    if src.startswith(FRONT_DOOR):
        return True
    stem = os.path.splitext(src)[0]
    return any(os.path.splitext(h)[0] == stem for h in layout.value_headers)


LIBSTDCXX_SPELLINGS = [
    ("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
     "std::string"),
    ("std::__cxx11::", "std::"),
]


def signature(demangled):
    """A demangled name as the source spells it: engine::runner_error(std::string const&)."""
    for long, short in LIBSTDCXX_SPELLINGS:
        demangled = demangled.replace(long, short)
    return demangled


def symbol_breach(layout, name, where):
    """None, or why game code (or the key tool's) may not use `name` (its signature), which
    `where` defines. A symbol is judged by where its definition lives: a declaration in a
    public header opens nothing."""
    if layout.is_startup(where):
        return "a start-up file: the start-up calls into its program, never the other way"
    if layout.side(where) != "engine" or allowed_symbol_sources(layout, where):
        return None
    if layout.defined_behind.get(name) == where:
        return None
    return "behind the front door"


def check_defined_behind(layout, record):
    """Each function listed as defined behind the front door is defined there, by that
    signature: the list names no more than what the engine has."""
    listed = {file for file in layout.defined_behind.values()}
    names = demangle(sorted(sym for sym, where in record.defs.items() if where & listed))
    found = {(signature(names.get(sym, sym)), src) for sym, where in record.defs.items()
             for src in where & listed}
    return [f"{sig}: listed as defined in {file}, which defines no such function"
            for sig, file in sorted(layout.defined_behind.items()) if (sig, file) not in found]


def check_record(layout, record):
    problems = []
    graph = {}
    for reader, deps in sorted(record.reads.items()):
        told = set()
        for dep in sorted(deps):
            if not os.path.exists(dep):
                problems.append(f"{reader}: the compiler read {dep}, which is not there")
                continue
            rel = layout.rel(dep)
            if rel is None or rel == reader or rel in told:
                continue
            why = layout.may_read(reader, rel)
            if why:
                told.add(rel)
                problems.append(f"{reader}: reads {rel}, {why}")
            if layout.side(reader) == "game" and layout.side(rel) == "game":
                here, there = os.path.dirname(reader), os.path.dirname(rel)
                if here != there:
                    graph.setdefault(here, set()).add(there)
    cycle = find_cycle(graph)
    if cycle:
        problems.append("game folders read each other: " + " -> ".join(cycle))
    uses = sorted((src, sym) for src, used in record.undefined.items() for sym in used
                  if sym in record.defs)
    shown = demangle(sorted({sym for _, sym in uses}))
    for src, sym in uses:
        name = signature(shown.get(sym, sym))
        for where in sorted(record.defs[sym]):
            why = symbol_breach(layout, name, where)
            if why:
                problems.append(f"{src}: uses {name}, which {where} defines, {why}")
                break
    return problems


def check_layers(layout):
    problems = []
    folders = sorted(d for d in os.listdir(os.path.join(layout.root, ENGINE))
                     if os.path.isdir(os.path.join(layout.root, ENGINE, d)))
    for d in folders:
        if d not in layout.layers:
            problems.append(f"engine/{d}: not in the engine's layers' order (ENGINE_LAYERS)")
    for d in layout.layers:
        if d not in folders:
            problems.append(f"engine/{d}: in the engine's layers' order but missing")
    return problems


# ---- the include lines as written -------------------------------------------------------------

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include(?:_next)?\b[ \t]*(.*)$', re.MULTILINE)
QUOTED = re.compile(r'"([^"]+)"')
ANGLED = re.compile(r"<([^>]+)>")


_text_cache = {}


def written_includes(root, rel):
    """(path from the source folder or None, as written) of each include line: a quoted one
    beside the file first; None for one that names no file (a macro)."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    if text not in _text_cache:
        _text_cache[text] = [m.group(1).strip() for m in INCLUDE.finditer(text)]
    here = os.path.dirname(rel)
    for written in _text_cache[text]:
        quoted, angled = QUOTED.match(written), ANGLED.match(written)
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


def check_text(layout):
    """The rules on the include lines as written, which holds the branches this build does
    not compile too; an include the text cannot follow is left to the compiler."""
    record = Record()
    for rel in held_files(layout):
        for inc, _ in written_includes(layout.root, rel):
            if inc is None:
                continue
            path = os.path.normpath(os.path.join(layout.root, inc))
            if os.path.exists(path):
                record.reads.setdefault(rel, set()).add(path)
    return check_record(layout, record)


def check_value_headers(layout):
    problems = []
    for inc in sorted(layout.value_headers):
        if (layout.side(inc) != "engine" or inc.startswith(FRONT_DOOR)
                or layout.layer(inc) is None):
            problems.append(f"{inc}: listed as a public value header but not an engine module's")
        elif not os.path.isfile(os.path.join(layout.root, inc)):
            problems.append(f"{inc}: listed as a public value header but missing")
        elif inc.split("/")[1] in ("runner", "world"):
            problems.append(f"{inc}: listed as a public value header but the runner's")
    return problems


def layout_from(args):
    targets = {}
    for kind in ("engine", "game", "tool"):
        for t in split_list(getattr(args, f"{kind}_targets")):
            targets[t] = kind
    return Layout(root=os.path.realpath(args.source_dir), build=os.path.realpath(args.build_dir),
                  game_dirs=split_list(args.game_dirs), tool_dirs=split_list(args.tool_dirs),
                  startup=split_list(args.startup),
                  value_headers=set(split_list(args.value_headers)),
                  layers=split_list(args.engine_layers), targets=targets,
                  defined_behind=dict(entry.rpartition("@")[::2]
                                      for entry in args.defined_behind))


def parser():
    p = argparse.ArgumentParser(description="Holds the seam and the engine's layers.")
    p.add_argument("source_dir")
    p.add_argument("build_dir")
    for name in ("game-dirs", "tool-dirs", "startup", "value-headers", "engine-layers",
                 "engine-targets", "game-targets", "tool-targets"):
        p.add_argument("--" + name, required=True)
    p.add_argument("--defined-behind", action="append", default=[], metavar="SIGNATURE@FILE")
    return p


def main(argv):
    args = parser().parse_args(argv)
    layout = layout_from(args)
    problems = check_layers(layout) + check_value_headers(layout)
    if not layout.value_headers:
        problems.append("no public value headers given")
    record = build_record(layout, problems, jobs=min(4, os.cpu_count() or 1))
    problems += check_record(layout, record) + check_defined_behind(layout, record)
    problems += check_text(layout)
    if len(record.objects) < 100:
        problems.append(f"only {len(record.objects)} objects in {layout.build}: "
                        "wrong build folder?")
    problems = list(dict.fromkeys(problems))
    for p in problems:
        print(p)
    print("engine layers, bottom up: " + " < ".join(layout.layers))
    print(f"{len(record.objects)} objects and {len(record.reads) - len(record.objects)} files "
          f"alone read, {len(problems)} breaches of the seam")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
