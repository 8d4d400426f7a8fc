#!/usr/bin/env python3
"""Plants each kind of breach in a copy of the tree, compiles just the planted files with the
project's flags (from the build's compile_commands.json), and holds that the seam check fails
on it, naming the breach; the clean copy must pass first, so each failure is the plant's.

Usage: seam_check_test.py (the same arguments as seam_check.py).
"""
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the check is loaded from the source tree: leave it as it is
HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "seam_check.py")
spec = importlib.util.spec_from_file_location("seam_check", CHECK)
seam_check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(seam_check)

RUNNER = "engine/runner/runner.h"
RUNNER_QUOTED = f'#include "{RUNNER}"\n'
PLANTED = "player/planted.cpp"
REPORT, REPORT_FILE = "engine::runner_error(std::string const&)", "engine/runner/context.cpp"
DECLARE_RUNNER = "namespace engine {\nclass Runner;\nRunner& runner();\n}\n"
CALL_RUNNER = "void planted() { (void)&engine::runner(); }\n"
EXTERN_RUNNER = DECLARE_RUNNER + CALL_RUNNER


def plant(what, files, expect, read=None, links=None, symbols=None):
    """`files` are appended to (or written as) files of the copy, `links` made as symbolic
    links; `read` are the files the compiler reads (default: the planted files), `symbols`
    the sources compiled to objects for their symbols. Some line of the check must hold
    every text of `expect`."""
    read = list(files) if read is None else read
    return dict(what=what, files=files, links=links or {}, read=read, symbols=symbols or [],
                expect=expect)


def runner_from(reader, text, what, more=None, **kw):
    """A plant by which `reader` reads the runner."""
    return plant(what, {reader: text} | (more or {}), (f"{reader}: reads {RUNNER}",), **kw)


# Each is a way the game still compiles with; each must fail the check.
PLANTS = [
    runner_from(PLANTED, '#inc\\\nlude "engine/runner/runner.h"\n',
                what="a line splice inside #include"),
    runner_from(PLANTED, '#/* */include "engine/runner/runner.h"\n',
                what="a comment inside #include"),
    runner_from(PLANTED, '%:include "engine/runner/runner.h"\n', what="a %: digraph"),
    runner_from(PLANTED, '\f#include "engine/runner/runner.h"\n',
                what="a form feed before #include"),
    runner_from(PLANTED, '#import "engine/runner/runner.h"\n', what="#import"),
    runner_from(PLANTED, '#define R "engine/runner/runner.h"\n#include R\n',
                what="an include through a macro"),
    runner_from(PLANTED, '#include "planted_link/runner.h"\n', what="a symlinked folder",
                links={"player/planted_link": "../engine/runner"}, read=[PLANTED]),
    runner_from(PLANTED, '#include "planted_shim.h"\n', what="a header at the source root",
                more={"planted_shim.h": RUNNER_QUOTED}, read=[PLANTED]),
    runner_from(PLANTED, '#include "../engine/runner/headless.h"\n',
                what="a runner header reached through .."),
    plant("the key tool's header from game code", {PLANTED: "#include <orvane/object0.h>\n"},
          (f"{PLANTED}: reads orvane/object0.h", "outside its program")),
    plant("game code from the key tool", {"orvane/object0.cpp": '#include "player/player.h"\n'},
          ("orvane/object0.cpp: reads player/player.h", "outside its program")),
    runner_from("orvane/object0.h", RUNNER_QUOTED, what="the runner from the key tool's object"),
    plant("an extern declaration of engine::runner() from game code", {PLANTED: EXTERN_RUNNER},
          (f"{PLANTED}: uses engine::runner()", "engine/runner/"), read=[], symbols=[PLANTED]),
    plant("an extern declaration of engine::runner() from the key tool",
          {"orvane/planted.cpp": EXTERN_RUNNER}, ("orvane/planted.cpp: uses engine::runner()",),
          read=[], symbols=["orvane/planted.cpp"]),
    plant("engine::runner() declared in a front-door header",
          {"engine/api/planted.h": DECLARE_RUNNER,
           PLANTED: '#include "engine/api/planted.h"\n' + CALL_RUNNER},
          (f"{PLANTED}: uses engine::runner()", "engine/runner/"), read=[], symbols=[PLANTED]),
    plant("an engine overload sharing a front-door name",
          {PLANTED: "namespace engine {\nstruct RoomState;\n"
                    "bool tile_exists(const RoomState&, int);\n}\n"
                    "bool planted(const engine::RoomState& r) {\n"
                    "    return engine::tile_exists(r, 0);\n}\n"},
          (f"{PLANTED}: uses engine::tile_exists(engine::RoomState const&, int)",
           "engine/gfx/"), read=[], symbols=[PLANTED]),
    # The start-up calls into its program, never the other way.
    plant("game code calling the game's start-up",
          {PLANTED: "namespace engine {\nclass Runner;\n}\nnamespace game {\n"
                    "void install_code(engine::Runner& r);\n}\n"
                    "void planted(engine::Runner& r) { game::install_code(r); }\n"},
          (f"{PLANTED}: uses game::install_code(engine::Runner&)", "app/", "start-up"),
          read=[], symbols=[PLANTED]),
    plant("the key tool's object calling its start-up",
          {"orvane/planted.cpp": "#include <string>\nnamespace engine {\nclass Runner;\n}\n"
                                 "namespace orvane {\n"
                                 "void install(engine::Runner& r, const std::string& dir);\n}\n"
                                 "void planted(engine::Runner& r) { orvane::install(r, \"\"); }\n"},
          ("orvane/planted.cpp: uses orvane::install(", "orvane/startup.cpp", "start-up"),
          read=[], symbols=["orvane/planted.cpp"]),
    plant("a value header including a root-level shim",
          {"planted_shim.h": RUNNER_QUOTED, "engine/input/keys.h": '#include "planted_shim.h"\n'},
          ("engine/input/keys.h: reads planted_shim.h", "outside the engine"),
          read=["engine/input/keys.h"]),
    plant("a value header including a module's private header",
          {"engine/input/keys.h": '#include "engine/input/input.h"\n'},
          ("engine/input/keys.h: reads engine/input/input.h", "from a value header")),
    plant("the engine including the key tool",
          {"engine/core/maths.h": '#include "orvane/object0.h"\n'},
          ("engine/core/maths.h: reads orvane/object0.h", "outside the engine")),
    plant("the engine including game code",
          {"engine/core/planted.cpp": '#include "common/object_ids.h"\n'},
          ("engine/core/planted.cpp: reads common/object_ids.h", "outside the engine")),
    plant("a front-door header including the world",
          {"engine/api/instances.h": '#include "engine/world/world.h"\n'},
          ("engine/api/instances.h: reads engine/world/world.h", "from a front-door header")),
    plant("a front-door header including the runner", {"engine/api/planted.h": RUNNER_QUOTED},
          (f"engine/api/planted.h: reads {RUNNER}", "from a front-door header")),
    plant("two game folders including each other",
          {"common/planted.h": '#include "player/obj_player.h"\n'},
          ("game folders read each other", "common", "player")),
    # The engine's layers, one way only.
    plant("core including gfx",
          {"engine/core/random.h": '#include "engine/gfx/renderer.h"\n'},
          ("engine/core/random.h: reads engine/gfx/renderer.h", "above core/")),
    plant("platform including settings",
          {"engine/platform/planted.cpp": '#include "engine/settings/ini.h"\n'},
          ("engine/platform/planted.cpp: reads engine/settings/ini.h", "above platform/")),
    plant("audio including content",
          {"engine/audio/mixer.h": '#include "engine/content/png_strip.h"\n'},
          ("engine/audio/mixer.h: reads engine/content/png_strip.h", "above audio/")),
    plant("a module including the runner", {"engine/gfx/planted.h": RUNNER_QUOTED},
          (f"engine/gfx/planted.h: reads {RUNNER}", "above gfx/")),
    plant("the runner including the front door",
          {"engine/runner/planted.h": '#include "engine/api/state.h"\n'},
          ("engine/runner/planted.h: reads engine/api/state.h", "above runner/")),
] + [
    runner_from(f"enemies/planted{ext}", RUNNER_QUOTED,
                what=f"a game source ending in {ext} including the runner")
    for ext in (".inc", ".ipp", ".hpp", ".cc", ".hh")
]

# Breaches planted in CMakeLists.txt, all in one configured copy, each with a source of its
# own: (what, CMake text, planted files, the source compiled, what the check must say).
CMAKE_PLANTS = [
    ("an extra include folder", "target_include_directories(game PRIVATE engine/runner)\n",
     {"player/planted_dir.cpp": '#include "runner.h"\n'}, "player/planted_dir.cpp",
     f"player/planted_dir.cpp: reads {RUNNER}"),
    ("a precompiled runner header", f"target_precompile_headers(orvane_lib PRIVATE {RUNNER})\n",
     {"orvane/planted_pch.cpp": "int planted_pch = 0;\n"}, "orvane/planted_pch.cpp",
     f"orvane/planted_pch.cpp: reads {RUNNER}"),
    ("a game source outside the game folders", "target_sources(game PRIVATE extra/planted.cpp)\n",
     {"extra/planted.cpp": "int planted_extra = 0;\n"}, "extra/planted.cpp",
     "extra/planted.cpp: the game target game compiles it, outside the game's folders"),
]


def write(tree, files, links):
    """Writes the plant; returns how to take it out again."""
    undo = []
    for rel, text in files.items():
        path = os.path.join(tree, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        with open(path, "a", encoding="utf-8") as f:
            f.write(text)
        undo.append((path, old))
    for rel, target in links.items():
        os.symlink(target, os.path.join(tree, rel))
        undo.append((os.path.join(tree, rel), None))

    def take_out():
        for path, old in reversed(undo):
            if old is None:
                os.remove(path)
            else:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(old)

    return take_out


def commands_for(layout, tree):
    """A compile command of each program (engine, game, tool) from the build, on the copy."""
    real_root = layout.root
    with open(os.path.join(layout.build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = {}
    for e in entries:
        c = seam_check.Command(e)
        kind = layout.targets.get(c.target)
        if kind and kind not in found:
            moved = dict(e, directory=tree, file=e["file"].replace(real_root, tree))
            moved["command"] = e["command"].replace(real_root, tree)
            found[kind] = seam_check.Command(moved)
    return found


def compile_object(command, source, out):
    args = command.preprocess_args(source)[:-5] + ["-x", "c++", "-c", source, "-o", out]
    done = subprocess.run(args, cwd=command.directory, capture_output=True, text=True)
    return done.returncode == 0, done.stderr


def run_plant(layout, commands, defs, p, scratch):
    record = seam_check.Record(defs=defs)
    problems = []
    seam_check.read_alone(layout, record, commands, p["read"], problems)
    for i, rel in enumerate(p["symbols"]):
        obj = os.path.join(scratch, f"planted{i}.o")
        ok, err = compile_object(commands[layout.side(rel)], os.path.join(layout.root, rel), obj)
        if not ok:
            return [f"the plant does not compile: {err}"], False
        target = "game" if layout.side(rel) == "game" else "orvane_lib"
        seam_check.add_symbols(layout, record, [(target, rel, obj)])
    problems += seam_check.check_record(layout, record) + seam_check.check_text(layout)
    return problems, True


# A breach read from the depfile the compiler writes beside the object, as the Makefile
# generator keeps it; the space and the # in the paths are escaped there.
DEPFILE_SOURCE = "player/planted dir/planted.cpp"
DEPFILE_PLANT = {DEPFILE_SOURCE: '#include "shim #1.h"\n',
                 "player/planted dir/shim #1.h": RUNNER_QUOTED}


def run_depfile_plant(layout, commands, scratch, failures):
    take_out = write(layout.root, DEPFILE_PLANT, {})
    try:
        build = os.path.join(scratch, "depfile build")
        os.makedirs(build)
        source = os.path.join(layout.root, DEPFILE_SOURCE)
        args = commands["game"].preprocess_args(source)[:-5] + [
            "-MD", "-MT", "planted.o", "-MF", "planted.o.d", "-x", "c++", "-c", source, "-o",
            "planted.o"]
        done = subprocess.run(args, cwd=build, capture_output=True, text=True)
        if done.returncode != 0:
            failures.append(f"the depfile plant does not compile: {done.stderr}")
            return
        command = seam_check.Command(dict(directory=build, file=source, arguments=args))
        reads = seam_check.dependency_records(build, [command]).get("planted.o", [])
        problems = seam_check.check_record(layout,
                                           seam_check.Record(reads={DEPFILE_SOURCE: reads}))
    finally:
        take_out()
    named = [q for q in problems if f"{DEPFILE_SOURCE}: reads {RUNNER}" in q]
    misread = [q for q in problems if "which is not there" in q]
    if not named or misread:
        failures.append("a breach in the depfile is not read as written:\n  "
                        + "\n  ".join(problems))
    else:
        print(f"fails as it must: a breach in the depfile: {named[0]}")


def copy_tree(root, into, folders):
    for folder in folders:
        src = os.path.join(root, folder)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(into, folder), symlinks=True)
        elif os.path.exists(src):
            shutil.copy(src, os.path.join(into, folder))


def run_cmake_plants(real, tree, failures):
    """The CMake plants in the copy, configured once; only the planted sources are read, each
    with the command CMake gives it."""
    build_type = seam_check.cache_value(real.build, "CMAKE_BUILD_TYPE") or "RelWithDebInfo"
    # The real build's generator: the copy configures wherever the real build did.
    generator = seam_check.cache_value(real.build, "CMAKE_GENERATOR") or "Unix Makefiles"
    shutil.copy(os.path.join(real.root, "CMakeLists.txt"), tree)
    for folder in ("tests", "tools", "bench"):
        os.symlink(os.path.join(real.root, folder), os.path.join(tree, folder))
    files = {"CMakeLists.txt": "".join(p[1] for p in CMAKE_PLANTS)}
    for p in CMAKE_PLANTS:
        files.update(p[2])
    write(tree, files, {})
    build = os.path.join(tree, "build")
    done = subprocess.run(["cmake", "-S", tree, "-B", build, "-G", generator,
                           f"-DCMAKE_BUILD_TYPE={build_type}", "-DTARNWICK_BENCH=OFF"],
                          capture_output=True, text=True)
    if done.returncode != 0:
        failures.append(f"the copy with the CMake plants does not configure:\n{done.stderr}")
        return
    layout = seam_check.Layout(**dict(vars(real), root=tree, build=os.path.realpath(build)))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = {layout.rel(c.file): c for c in map(seam_check.Command, json.load(f))}
    for what, _, _, source, expect in CMAKE_PLANTS:
        command = commands.get(source)
        if command is None:
            failures.append(f"{what}: {source} is not compiled in the planted copy")
            continue
        problems = seam_check.targets_hold(layout, command, source)
        files_read, error = seam_check.preprocess(command, command.file)
        if error:
            problems.append(error)
        reads = set(files_read or []) | set(seam_check.forced_reads(layout, command))
        problems += seam_check.check_record(layout, seam_check.Record(reads={source: reads}))
        named = [q for q in problems if expect in q]
        if named:
            print(f"fails as it must: {what}: {named[0]}")
        else:
            failures.append(f"{what} passes the check:\n  " + "\n  ".join(problems))


def run(argv):
    args = seam_check.parser().parse_args(argv)
    real = seam_check.layout_from(args)
    failures = []
    with tempfile.TemporaryDirectory(prefix="seam_planted_") as scratch:
        tree = os.path.realpath(os.path.join(scratch, "tree"))
        os.makedirs(tree)
        copy_tree(real.root, tree, [seam_check.ENGINE] + real.game_dirs + real.tool_dirs)
        layout = seam_check.Layout(**dict(vars(real), root=tree,
                                          build=os.path.join(tree, "build")))
        commands = commands_for(real, tree)
        record = seam_check.Record()
        seam_check.add_symbols(real, record, definers_of(real))
        defs = record.defs

        # The clean copy passes: the files the plants append to, read alone, and the text.
        appended = sorted({rel for p in PLANTS for rel in p["files"]
                           if os.path.exists(os.path.join(tree, rel))})
        clean, _ = run_plant(layout, commands, defs,
                             dict(read=appended, symbols=[]), scratch)
        if clean:
            print("the clean copy fails the check already:\n  " + "\n  ".join(clean))
            return 1

        for p in PLANTS:
            take_out = write(tree, p["files"], p["links"])
            try:
                problems, compiled = run_plant(layout, commands, defs, p, scratch)
            finally:
                take_out()
            named = [q for q in problems if all(e in q for e in p["expect"])]
            if not compiled or not named:
                failures.append(f"{p['what']} passes the check:\n  " + "\n  ".join(problems))
            else:
                print(f"fails as it must: {p['what']}: {named[0]}")

        run_depfile_plant(layout, commands, scratch, failures)
        run_cmake_plants(real, tree, failures)

        # The lists the build passes: without a value header game code includes, or with the
        # runner among them, or an engine folder out of the layers, or a function listed as
        # defined behind the front door that is not defined there so, the check fails.
        lists = [
            ("the value headers without engine/input/keys.h",
             dict(value_headers=real.value_headers - {"engine/input/keys.h"})),
            ("the value headers with the runner",
             dict(value_headers=real.value_headers | {RUNNER})),
            ("the layers without gfx", dict(layers=[x for x in real.layers if x != "gfx"])),
            ("the layers with content below platform",
             dict(layers=["core", "content"]
                  + [x for x in real.layers if x not in ("core", "content")])),
            ("runner_error listed in a file that does not define it",
             dict(defined_behind={REPORT: "engine/runner/runner.cpp"})),
            ("runner_error listed by another signature",
             dict(defined_behind={"engine::runner_error(int)": REPORT_FILE})),
        ]
        for what, changed in lists:
            other = seam_check.Layout(**dict(vars(layout), **changed))
            problems = seam_check.check_value_headers(other) + seam_check.check_layers(other)
            problems += seam_check.check_text(other)
            problems += seam_check.check_defined_behind(other, record)
            if not problems:
                failures.append(f"{what} passes the check")
            else:
                print(f"fails as it must: {what}: {problems[0]}")

    for f in failures:
        print("FAIL: " + f)
    total = len(PLANTS) + 1 + len(CMAKE_PLANTS) + len(lists)
    print(f"{total} planted breaches, {len(failures)} not caught")
    return 1 if failures else 0


def definers_of(layout):
    """The objects of the engine and of the start-up files in the build, by their compile
    commands."""
    with open(os.path.join(layout.build, "compile_commands.json"), encoding="utf-8") as f:
        entries = [seam_check.Command(e) for e in json.load(f)]
    found = []
    for c in entries:
        program, src = layout.targets.get(c.target), layout.rel(c.file)
        if program == "engine" or (program is not None and src and layout.is_startup(src)):
            found.append((c.target, src, os.path.join(c.directory, c.output)))
    return found


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
