#!/usr/bin/env bash
# The soak tool end to end: a passing and a failing soak, and the game program replaying the
# keys each wrote into the same state.
set -u
soak=$1
game=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$soak" --frobnicate 2>/dev/null; [ $? -eq 2 ] || fail "a bad option exits 2"
"$soak" --room rm_nowhere --steps 1 2>/dev/null; [ $? -eq 2 ] || fail "an unknown room exits 2"
"$soak" --list | grep -qx 'rm_level1 2' || fail "--list names each level in its missions"

# The keys the soak fed are replayed step for step by the game program.
"$soak" --room rm_level1 --selection 1 --seed 5 --steps 400 --keys-out "$tmp/pass.keys" \
  --dump "$tmp/soak.json" >/dev/null || fail "a soak of the first level passes"
"$game" --headless --room rm_level1 --selection 1 --seed 5 --steps 400 --input "$tmp/pass.keys" \
  --settings-dir "$tmp/pass" --dump "$tmp/game.json" 2>/dev/null || fail "the replay runs"
cmp -s "$tmp/soak.json" "$tmp/game.json" || fail "the replay ends in the soak's state"

# A bound the first level passes after its start: the failure names the count, the bound and
# the step, exits 1, and its keys replay to the state the soak failed in.
msg=$("$soak" --room rm_level1 --seed 3 --steps 2000 --bound 605 --keys-out "$tmp/fail.keys" \
  --dump "$tmp/failed.json"); [ $? -eq 1 ] || fail "a soak over its bound exits 1"
echo "$msg" | grep -q 'instances, over the bound of 605' || fail "the failure names the bound: $msg"
step=$(echo "$msg" | sed -n 's/.* at step \([0-9]*\) of run 1 .*/\1/p')
[ -n "$step" ] && [ "$step" -gt 1 ] || fail "the failure names its step: $msg"
echo "$msg" | grep -q "replay: tarnwick --headless --room rm_level1 --selection 0 --seed 3 --steps $step" ||
  fail "the failure says how to replay it: $msg"
"$game" --headless --room rm_level1 --selection 0 --seed 3 --steps "$step" --input "$tmp/fail.keys" \
  --settings-dir "$tmp/fail" --dump "$tmp/replayed.json" 2>/dev/null || fail "the failure's replay runs"
cmp -s "$tmp/failed.json" "$tmp/replayed.json" || fail "the replay ends in the failed state"
# Undrawn, F9 finds no picture and the game says so, as its undrawn headless run does: the soak
# expects that report (this seed presses F9 in the front end) and fails on nothing else.
"$soak" --room rm_menu --no-draw --seed 2 --steps 1500 --keys-out "$tmp/nodraw.keys" >/dev/null ||
  fail "an undrawn soak passes F9's no-picture report"
grep -q ' press 120$' "$tmp/nodraw.keys" || fail "the undrawn soak pressed F9"
"$game" --headless --room rm_menu --selection 0 --seed 2 --steps 1500 --input "$tmp/nodraw.keys" \
  --settings-dir "$tmp/nodraw" 2>&1 | grep -q 'no picture to save' || fail "the game reports the missing picture"
echo "ok"
