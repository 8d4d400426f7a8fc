#!/usr/bin/env bash
# Games and the key tool writing one settings folder while another program holds its lock,
# one of them killed as it waits: every change of a program that ended normally is in the
# file, none ended as saved while its change was not on disk, and a lock held past the exit
# wait is named and ends the program with a failure.
set -u
game=$1
tool=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
  exec 9<&-
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

s=$tmp/s
mkdir -m 700 "$s"
# The game's defaults are there already, so each program changes keys of its own.
printf '%s\n' '[QELT]' 'resolution=0' 'intro=1' '[CONTROLS]' 'left=37' 'right=39' 'up=38' \
  'down=40' 'run=17' 'jump=16' 'sjump=32' 'pause=13' > "$s/qelt.ini"
printf '1 press 122\n2 release 122\n' > "$tmp/f11.keys"
printf '1 press 122\n2 release 122\n3 press 122\n4 release 122\n' > "$tmp/f11twice.keys"
# Eight keys (A to H), then Enter.
for i in 0 1 2 3 4 5 6 7; do
  printf '%d press %d\n%d release %d\n' $((2 * i + 1)) $((65 + i)) $((2 * i + 2)) $((65 + i))
done > "$tmp/tool.keys"
echo '20 press 13' >> "$tmp/tool.keys"

# Waits until the file $1 holds the text $2; the bound only ends a wait that would never end.
await() {
  local end=$((SECONDS + 300))
  until grep -q "$2" "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "no '$2' in $1: $(cat "$1")"
    sleep 0.05
  done
}

# The lock is held by this shell; the programs are started without its descriptor.
exec 9<"$s"
flock 9 || fail "cannot take the folder's lock"

# Each waits with a bound no loaded machine reaches: the lock is let go only once all four
# say they wait, however long they took to start.
wait=(--exit-wait 600)
"$game" --headless --settings-dir "$s" --steps 3 --input "$tmp/f11.keys" "${wait[@]}" 2>"$tmp/a.err" 9<&- &
a=$!
"$game" --headless --settings-dir "$s" --steps 3 --input "$tmp/f11.keys" "${wait[@]}" 2>"$tmp/b.err" 9<&- &
b=$!
"$game" --headless --settings-dir "$s" --steps 5 --input "$tmp/f11twice.keys" "${wait[@]}" 2>"$tmp/c.err" 9<&- &
c=$!
# A screenshot after the Enter: had Enter ended the tool as saved, the run would end before it.
"$tool" --headless --settings-dir "$s" --steps 40 --input "$tmp/tool.keys" "${wait[@]}" \
  --screenshot 39:"$tmp/tool.png" 2>"$tmp/t.err" 9<&- &
t=$!
pids=($a $b $c $t)
for e in a b c t; do await "$tmp/$e.err" "waiting up to 600 s for another program"; done
{ kill -9 $c && wait $c; } 2>/dev/null
exec 9<&-

for p in $a $b $t; do wait $p || fail "a program that waited for the lock failed: $(cat "$tmp"/*.err)"; done
grep -q "not saved" "$tmp"/[abt].err && fail "a change was not saved: $(cat "$tmp"/*.err)"
grep -q "run ended after step" "$tmp/t.err" && fail "Enter ended the tool before its keys were on disk"
grep -qx 'resolution=1' "$s/qelt.ini" || fail "the games' change is lost: $(cat "$s/qelt.ini")"
for kv in left=65 right=66 up=67 down=68 jump=69 sjump=70 run=71 pause=72; do
  grep -qx "$kv" "$s/qelt.ini" || fail "the tool's $kv is lost: $(cat "$s/qelt.ini")"
done
[ "$(ls -A "$s")" = "qelt.ini" ] || fail "temporaries left: $(ls -A "$s")"

# A lock held past the wait (the default one): the change is named as not saved, the program
# fails.
exec 9<"$s"
flock 9 || fail "cannot take the folder's lock again"
"$game" --headless --settings-dir "$s" --steps 3 --input "$tmp/f11.keys" 2>"$tmp/d.err" 9<&-
[ $? -ne 0 ] || fail "a run whose change was not saved ends with 0"
grep -q "waiting up to 10 s for another program" "$tmp/d.err" || fail "not the default wait: $(cat "$tmp/d.err")"
grep -q "not saved: .*qelt.ini (QELT resolution)" "$tmp/d.err" || fail "not named: $(cat "$tmp/d.err")"
[ "$(grep -c 'not saved' "$tmp/d.err")" = 1 ] || fail "more than one message: $(cat "$tmp/d.err")"
grep -qx 'resolution=1' "$s/qelt.ini" || fail "the file changed under the lock"
exec 9<&-
echo "settings stress: ok"
