#!/usr/bin/env bash
# The state dump of one scripted run of the terrain test room, compared byte for byte with
# the committed golden dump. Any difference means the game now plays differently.
#   tests/golden_dump_test.sh build/tarnwick               compare
#   tests/golden_dump_test.sh build/tarnwick --regenerate  write the golden dump anew
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/game/golden/terrain_run.json
keys=$here/game/golden/terrain_run.keys
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A fresh settings folder each run: the player's own settings never reach the dump.
"$bin" --headless --room-file "$here/rooms/test_terrain.tmj" --settings-dir "$tmp/settings" \
  --seed 1 --steps 900 --input "$keys" --dump "$tmp/dump.json" >/dev/null 2>"$tmp/stderr" || {
  echo "FAIL: the headless run failed:"
  cat "$tmp/stderr"
  exit 1
}

if [ "${2:-}" = "--regenerate" ]; then
  cp "$tmp/dump.json" "$golden"
  echo "wrote $golden; read 'git diff' before committing it, and say in the commit why it changed"
  exit 0
fi

cmp -s "$golden" "$tmp/dump.json" && { echo "golden dump: identical"; exit 0; }

# One value a line, so the difference shows which instance and variable changed.
lines() { sed 's/,"/\n"/g' "$1"; }
echo "FAIL: the state dump of the scripted test-room run differs from $golden"
echo "(- golden, + this build; each hunk is headed by the object it is in):"
diff -U2 -F '^"object":' --label golden --label "this build" <(lines "$golden") <(lines "$tmp/dump.json") | head -80
cat <<MSG

The golden dump changes only on review. If this change was not meant to change play, the
difference above is a fault: find it. If it was meant to (a new rule, a mended fault, a new
variable in a dump), check that every changed value follows from that change, then write
the new dump with
  tests/golden_dump_test.sh $bin --regenerate
and commit it with a message that says why each value changed.
MSG
exit 1
