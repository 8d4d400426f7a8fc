#!/usr/bin/env bash
# Plays a key script headless and compares the final state dump byte for byte with its
# committed golden dump. Any difference means the game now plays differently.
#   tests/golden_dump_test.sh BIN KEYS GOLDEN                compare
#   tests/golden_dump_test.sh BIN KEYS GOLDEN --regenerate   write the golden dump anew
# The run's options (room, seed, steps, ...) are the keys file's "# args:" line; paths in it
# are relative to the source folder. Each run gets a fresh settings folder, so the player's own
# settings never reach the dump and a run without --room starts as a first start.
set -u
usage() {
  echo "usage: $0 BIN KEYS GOLDEN [--regenerate]" >&2
  exit 2
}
[ $# -eq 3 ] || [ $# -eq 4 ] || usage
regenerate=0
if [ $# -eq 4 ]; then
  [ "$4" = "--regenerate" ] || usage
  regenerate=1
fi
abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac }
bin=$(abs "$1")
keys=$(abs "$2")
golden=$(abs "$3")
src=$(cd "$(dirname "$0")/.." && pwd)

[ -f "$keys" ] || { echo "FAIL: no key script $keys"; exit 1; }
args_line=$(grep -m1 '^# args:' "$keys") || {
  echo "FAIL: $keys has no '# args: <headless options>' line"
  exit 1
}
read -r -a args <<<"${args_line#\# args:}"
for a in "${args[@]}"; do
  case $a in
  --headless | --input | --dump | --settings-dir)
    echo "FAIL: the '# args:' line of $keys gives $a; this script sets it"
    exit 1
    ;;
  esac
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# From the source folder, so the paths of the "# args:" line hold wherever ctest runs.
(cd "$src" && "$bin" --headless "${args[@]}" --settings-dir "$tmp/settings" --input "$keys" \
  --dump "$tmp/dump.json" >/dev/null 2>"$tmp/stderr") || {
  echo "FAIL: the headless run failed:"
  cat "$tmp/stderr"
  exit 1
}
# A runner error is a fault of the game even when play goes on.
if grep -q 'runner error' "$tmp/stderr"; then
  echo "FAIL: the run reported runner errors:"
  grep 'runner error' "$tmp/stderr" | head -20
  exit 1
fi

if [ $regenerate = 1 ]; then
  cp "$tmp/dump.json" "$golden"
  echo "wrote $golden; read 'git diff' before committing it, and say in the commit why it changed"
  exit 0
fi

[ -f "$golden" ] || { echo "FAIL: no golden dump $golden (write it with --regenerate)"; exit 1; }
cmp -s "$golden" "$tmp/dump.json" && { echo "golden dump: identical"; exit 0; }

# One value a line, so the difference shows which instance and variable changed.
lines() { sed 's/,"/\n"/g' "$1"; }
echo "FAIL: the state dump of the run of $keys differs from $golden"
echo "(- golden, + this build; each hunk is headed by the object it is in):"
diff -U2 -F '^"object":' --label golden --label "this build" <(lines "$golden") <(lines "$tmp/dump.json") | head -80
cat <<MSG

The golden dump changes only on review. If this change was not meant to change play, the
difference above is a fault: find it. If it was meant to (a new rule, a mended fault, a new
variable in a dump), check that every changed value follows from that change, then write
the new dump with
  $0 $1 $2 $3 --regenerate
and commit it with a message that says why each value changed.
MSG
exit 1
