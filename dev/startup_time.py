#!/usr/bin/env python3
"""Times the game's start to its first picture on the display, for one or more builds.

    dev/startup_time.py [--runs N] [--cores 4-7] [--screen 1920x1080x24] BIN [BIN ...]

Starts one Xvfb for all runs on the same cores (its own start is not counted), then runs each BIN with
`--steps 1` N times, the builds interleaved and their order turned each round. A small library
preloaded into the game (dev/startup_probe.c) notes when the first picture reaches the display
and when SDL's opening calls start and end; the time counts from just before the process is
started. Prints the median and quartiles per build, in milliseconds.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def build_probe(tmp):
    out = os.path.join(tmp, "startup_probe.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", out,
                    os.path.join(HERE, "startup_probe.c"), "-ldl"], check=True)
    return out


def start_xvfb(screen, cores):
    for number in range(90, 140):
        if os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        proc = subprocess.Popen(["taskset", "-c", cores, "Xvfb", f":{number}", "-screen", "0", screen,
                                 "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if proc.poll() is not None:
                break
            if subprocess.run(["xdpyinfo", "-display", f":{number}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return proc, f":{number}"
            time.sleep(0.05)
        proc.kill()
        proc.wait()
    sys.exit("startup_time: cannot start Xvfb")


def run_once(binary, probe, display, cores, settings, notes_file, extra):
    if os.path.exists(notes_file):
        os.remove(notes_file)
    env = dict(os.environ, DISPLAY=display, LD_PRELOAD=probe, STARTUP_PROBE_OUT=notes_file)
    cmd = ["taskset", "-c", cores, binary, "--steps", "1", "--settings-dir", settings] + extra
    t0 = time.monotonic_ns()
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = (time.monotonic_ns() - t0) / 1e6
    if done.returncode != 0:
        sys.exit(f"startup_time: {binary} exited {done.returncode}: {done.stderr.decode()}")
    notes = {}
    with open(notes_file) as f:
        for line in f:
            name, ns = line.split()
            # A call made again is told apart by a number: SDL_SetWindowSize_end#2.
            key, k = name, 1
            while key in notes:
                k += 1
                key = f"{name}#{k}"
            notes[key] = (int(ns) - t0) / 1e6
    if "first_present" not in notes:
        sys.exit(f"startup_time: {binary} presented nothing")
    notes["exit"] = wall
    return notes


def summary(values):
    q = statistics.quantiles(values, n=4) if len(values) > 1 else [values[0]] * 3
    return f"{statistics.median(values):7.1f} ({q[0]:.1f}-{q[2]:.1f})"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--cores", default="4-7")
    ap.add_argument("--screen", default="1920x1080x24")
    ap.add_argument("--stages", action="store_true",
                    help="also print when SDL's opening calls start and end")
    ap.add_argument("binaries", nargs="+")
    args, extra = ap.parse_known_args()
    tmp = tempfile.mkdtemp(prefix="startup_time-")
    xvfb = None
    try:
        probe = build_probe(tmp)
        xvfb, display = start_xvfb(args.screen, args.cores)
        results = {b: [] for b in args.binaries}
        settings = {}
        for i, b in enumerate(args.binaries):
            settings[b] = os.path.join(tmp, f"settings{i}")
            os.makedirs(settings[b])
            # A first start notes the logo as seen; every measured start is a later one.
            run_once(b, probe, display, args.cores, settings[b], os.path.join(tmp, "notes"), extra)
        for r in range(args.runs):
            order = args.binaries if r % 2 == 0 else list(reversed(args.binaries))
            for b in order:
                results[b].append(run_once(b, probe, display, args.cores, settings[b],
                                           os.path.join(tmp, "notes"), extra))
        for b in args.binaries:
            runs = results[b]
            print(f"{b}: first frame {summary([n['first_present'] for n in runs])} ms, "
                  f"exit {summary([n['exit'] for n in runs])} ms, {len(runs)} runs")
            if args.stages:
                names = sorted({k for n in runs for k in n if k not in ("exit", "first_present")},
                               key=lambda k: statistics.median(
                                    [n[k] for n in runs if k in n]))
                for k in names:
                    print(f"    {k:32s} {summary([n[k] for n in runs if k in n])}")
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
