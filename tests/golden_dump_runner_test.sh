#!/usr/bin/env bash
# The golden dump runner itself: it takes the run's options from the keys file, writes and
# compares the dump and the trace, names the first step whose state differs, and fails on a
# difference or a keys file it must not trust.
#   tests/golden_dump_runner_test.sh build/tarnwick
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/golden_dump_test.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A short walk in the terrain test room; ARGS [KEYS...] NAME writes NAME.keys.
keys() {
  printf '%s\n' "$1" '# walk right' '5 press 39' '25 release 39' "${@:2:$#-2}" >"$tmp/${!#}.keys"
}
args='# args: --room-file tests/rooms/test_terrain.tmj --seed 1 --steps 90'
keys "$args" run

"$runner" "$bin" "$tmp/run.keys" "$tmp/run.json" --regenerate >/dev/null || fail "regenerate"
grep -q '"step":90,' "$tmp/run.json" || fail "the dump is not at the '# args:' line's last step"
grep -q '"room":"test_terrain"' "$tmp/run.json" || fail "the '# args:' room was not played"
# The trace beside the dump: every 30 steps the running hash and a short hash of each step.
[ "$(grep -cE '^(30|60|90) [0-9a-f]{16} [0-9a-f]{120}$' "$tmp/run.trace")" = 3 ] &&
  [ "$(wc -l <"$tmp/run.trace")" = 3 ] ||
  fail "the trace is not a line every 30 steps: $(cat "$tmp/run.trace")"
[ "$(cut -d' ' -f2 "$tmp/run.trace" | sort -u | wc -l)" = 3 ] || fail "the walk's states hash alike"
"$runner" "$bin" "$tmp/run.keys" "$tmp/run.json" >"$tmp/out" || fail "an identical run differs"
grep -q "golden dump and trace: identical" "$tmp/out" || fail "an identical run says: $(cat "$tmp/out")"

# Each case: the keys file's "# args:" line and its extra keys (";" between lines), then what the
# runner must say when it fails ("|" between the parts it must say, in any order).
cases=(
  "$args;35 press 40;40 release 40|leaves its trace .* at step 35:|at step 34 it was still the same|obj_player [0-9]* isduck: 0 -> 1|The dump of the last step differs"
  "${args/90/91}|goes on past step 90"
  "${args/90/60}|ended at step 60; its trace .* goes on to step 90"
  "${args/90/120}|goes on past step 90"
  "$args --dump x.json|this script sets it"
  "${args/--steps 90/--steps 90 --trace 1:x}|this script sets it"
  "# plays the terrain room|no '# args:"
  "${args/test_terrain/no_such_room}|the headless run failed"
)
cp "$tmp/run.json" "$tmp/before.json"
cp "$tmp/run.trace" "$tmp/before.trace"
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  IFS=';' read -r -a lines <<<"${c%%|*}"
  keys "${lines[@]}" "case$n"
  if "$runner" "$bin" "$tmp/case$n.keys" "$tmp/run.json" >"$tmp/out" 2>&1; then
    fail "accepted: ${c%%|*}"
    continue
  fi
  IFS='|' read -r -a says <<<"${c#*|}"
  for text in "${says[@]}"; do
    grep -q -- "$text" "$tmp/out" || fail "'${c%%|*}' did not say '$text':$(printf '\n%s' "" && cat "$tmp/out")"
  done
done
cmp -s "$tmp/run.json" "$tmp/before.json" || fail "a failing run changed the golden dump"
cmp -s "$tmp/run.trace" "$tmp/before.trace" || fail "a failing run changed the trace"

# The same final dump on another way there: only the trace tells. Each case: the line of the
# golden trace and the sed command that changes it, then what the runner must say.
changed=(
  "1|s/^\([0-9]* [0-9a-f]* .\{76\}\)..../\10000/|at step 20:|at step 19 it was still the same|obj_player [0-9]* x: "
  "2|s/ [0-9a-f]* / 0000000000000000 /|at step 60:|at step 59 it was still the same"
)
cp "$tmp/run.trace" "$tmp/before.trace"
for c in "${changed[@]}"; do
  IFS='|' read -r -a says <<<"$c"
  sed "${says[0]}${says[1]}" "$tmp/before.trace" >"$tmp/run.trace"
  if "$runner" "$bin" "$tmp/run.keys" "$tmp/run.json" >"$tmp/out" 2>&1; then
    fail "a changed trace was accepted: ${says[1]}"
    continue
  fi
  for text in "${says[@]:2}"; do
    grep -q -- "$text" "$tmp/out" || fail "a changed trace did not say '$text':$(printf '\n%s' "" && cat "$tmp/out")"
  done
  grep -q "dump of the last step differs" "$tmp/out" && fail "the same final dump was called different"
done
cp "$tmp/before.trace" "$tmp/run.trace"
# A dump changed with the trace the same: the dumps' values show it.
sed -i 's/"score":0,/"score":5,/' "$tmp/run.json"
"$runner" "$bin" "$tmp/run.keys" "$tmp/run.json" >"$tmp/out" 2>&1 && fail "a changed dump was accepted"
grep -q "score: 5 -> 0" "$tmp/out" || fail "a changed dump did not name the score: $(cat "$tmp/out")"
rm "$tmp/run.trace"
"$runner" "$bin" "$tmp/run.keys" "$tmp/run.json" >"$tmp/out" 2>&1 && fail "a missing trace was accepted"
grep -q "no trace .*run.trace" "$tmp/out" || fail "a missing trace is not named: $(cat "$tmp/out")"

[ $failures = 0 ] && echo "golden dump runner: all cases pass"
[ $failures = 0 ]
