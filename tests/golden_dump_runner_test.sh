#!/usr/bin/env bash
# The golden dump runner itself: it takes the run's options from the keys file, writes and
# compares the dump, and fails on a difference or a keys file it must not trust.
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

# A short walk in the terrain test room.
keys() {
  printf '%s\n' "$1" '# walk right' '5 press 39' '25 release 39' >"$tmp/$2.keys"
}
keys '# args: --room-file tests/rooms/test_terrain.tmj --seed 1 --steps 40' run

"$runner" "$bin" "$tmp/run.keys" "$tmp/run.json" --regenerate >/dev/null || fail "regenerate"
grep -q '"step":40,' "$tmp/run.json" || fail "the dump is not at the '# args:' line's last step"
grep -q '"room":"test_terrain"' "$tmp/run.json" || fail "the '# args:' room was not played"
"$runner" "$bin" "$tmp/run.keys" "$tmp/run.json" >"$tmp/out" || fail "an identical run differs"

# Each case: the keys file's first line, then what the runner must say when it fails.
cases=(
  "# args: --room-file tests/rooms/test_terrain.tmj --seed 1 --steps 41|differs from"
  "# args: --room-file tests/rooms/test_terrain.tmj --seed 1 --steps 40 --dump x.json|this script sets it"
  "# plays the terrain room|no '# args:"
  "# args: --room-file tests/rooms/no_such_room.tmj --steps 40|the headless run failed"
)
cp "$tmp/run.json" "$tmp/before.json"
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  keys "${c%%|*}" "case$n"
  if "$runner" "$bin" "$tmp/case$n.keys" "$tmp/run.json" >"$tmp/out" 2>&1; then
    fail "accepted: ${c%%|*}"
  elif ! grep -q -- "${c##*|}" "$tmp/out"; then
    fail "'${c%%|*}' did not say '${c##*|}':"
    cat "$tmp/out"
  fi
done
cmp -s "$tmp/run.json" "$tmp/before.json" || fail "a failing run changed the golden dump"

[ $failures = 0 ] && echo "golden dump runner: all cases pass"
[ $failures = 0 ]
