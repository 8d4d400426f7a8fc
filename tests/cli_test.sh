#!/usr/bin/env bash
# Runs the headless command line end to end: exit codes, dumps and repeatability.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --help | grep -q -- '--headless' || fail "--help lists the options"
"$bin" --frobnicate 2>/dev/null; [ $? -eq 2 ] || fail "a bad option exits 2"
"$bin" --headless --steps 3 --input "$tmp/missing.txt" 2>/dev/null; [ $? -eq 2 ] || fail "missing input script exits 2"
printf '1 press 32\n2 jump 32\n' > "$tmp/bad.txt"
msg=$("$bin" --headless --steps 3 --input "$tmp/bad.txt" 2>&1); [ $? -eq 2 ] || fail "bad script exits 2"
echo "$msg" | grep -q 'line 2' || fail "bad script names the line"
"$bin" --headless --room rm_nowhere --steps 1 2>/dev/null; [ $? -eq 2 ] || fail "unknown room exits 2"
printf '1 press 39\n30 release 39\n' > "$tmp/keys.txt"
"$bin" --headless --seed 5 --steps 60 --input "$tmp/keys.txt" --dump "$tmp/a.json" || fail "headless run"
"$bin" --headless --seed 5 --steps 60 --input "$tmp/keys.txt" --dump "$tmp/b.json" || fail "headless run"
cmp -s "$tmp/a.json" "$tmp/b.json" || fail "equal runs give equal dumps"
grep -q '"step":60' "$tmp/a.json" || fail "dump names the step"
# Without --seed a headless run still repeats (the generator gets a fixed seed).
"$bin" --headless --steps 20 --dump "$tmp/c.json" || fail "headless run"
"$bin" --headless --steps 20 --dump "$tmp/d.json" || fail "headless run"
cmp -s "$tmp/c.json" "$tmp/d.json" || fail "unseeded headless runs give equal dumps"
# Screenshots only read the picture: a run that takes them ends in the same state, also with
# the high-quality pass on in full screen (the window's size decides whether it runs).
room="$(dirname "$0")/rooms/test_terrain.tmj"
mkdir -p "$tmp/hq"
printf '[QELT]\nresolution=3\nhqshader=1\n' > "$tmp/hq/qelt.ini"
printf '1 press 39\n1 press 17\n20 press 16\n32 release 16\n' > "$tmp/run.txt"
"$bin" --headless --room-file "$room" --settings-dir "$tmp/hq" --steps 90 --input "$tmp/run.txt" \
  --dump "$tmp/plain.json" || fail "headless run without screenshots"
"$bin" --headless --room-file "$room" --settings-dir "$tmp/hq" --steps 90 --input "$tmp/run.txt" \
  --screenshot 1:"$tmp/s1.png" --screenshot 45:"$tmp/s45.png" --screenshot 90:"$tmp/s90.png" \
  --dump "$tmp/shots.json" || fail "headless run with screenshots"
cmp -s "$tmp/plain.json" "$tmp/shots.json" || fail "screenshots change the run's dump"
for f in s1 s45 s90; do
  head -c 8 "$tmp/$f.png" | od -An -c | grep -q 'P   N   G' || fail "screenshot $f.png is a PNG"
done
if command -v xvfb-run >/dev/null; then
  # The real window and event path, a few frames under a virtual display. The system's
  # display and bus libraries keep allocations to exit; leak checks cover our code elsewhere.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER=dummy \
    xvfb-run -a "$bin" --steps 30 || fail "windowed run under Xvfb"
fi
echo "cli: all passed"
