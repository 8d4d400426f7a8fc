#!/usr/bin/env bash
# Pictures never change play: real key scripts played headless with every frame drawn (a
# screenshot of the last step asks for that) and without drawing end in byte-identical state
# dumps.
set -u
bin=$1
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# NAME STEPS OPTIONS...: the run both ways, each with a settings folder of its own.
compare() {
  local name=$1 steps=$2; shift 2
  for mode in drawn plain; do
    mkdir -p "$tmp/$name-$mode"
    local shot=()
    [ "$mode" = drawn ] && shot=(--screenshot "$steps:$tmp/$name-$mode/last.png")
    "$bin" --headless --steps "$steps" --settings-dir "$tmp/$name-$mode" "$@" "${shot[@]}" \
      --dump "$tmp/$name-$mode.json" 2>/dev/null || fail "$name: $mode run"
  done
  [ -s "$tmp/$name-drawn/last.png" ] || fail "$name: the drawn run took its screenshot"
  cmp "$tmp/$name-drawn.json" "$tmp/$name-plain.json" || fail "$name: drawing changed the dump"
}

# From the disclaimer through the title, menu, file select with name entry and star select
# into the first level, with the options its first line gives.
front="$root/tests/replays/front_to_level1.keys"
args=$(sed -n 's/^# args://p' "$front" | head -n 1)
steps=$(echo "$args" | sed -n 's/.*--steps \([0-9]*\).*/\1/p')
[ -n "$steps" ] || fail "front_to_level1.keys names its steps on its args line"
# shellcheck disable=SC2086
compare front "$steps" ${args//--steps $steps/} --input "$front"
# A dark cave: its light map is drawn into a surface every frame.
compare cave 1800 --room rm_level2_c --selection 0 --input "$root/tests/levels/level2_cave.keys"
echo "ok"
