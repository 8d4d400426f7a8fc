#!/usr/bin/env bash
# The key binding tool driven headless: its options, the keys it writes into the settings
# folder it is given, and the game starting with those keys.
set -u
orvane=$1
game=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$orvane" --help | grep -q -- '--settings-dir' || fail "--help lists the options"
"$orvane" --frobnicate 2>/dev/null; [ $? -eq 2 ] || fail "a bad option exits 2"
"$orvane" --headless --room rm_logo 2>/dev/null; [ $? -eq 2 ] || fail "a game-only option exits 2"
msg=$("$orvane" --headless --steps 1 --settings-dir "" 2>&1); [ $? -eq 2 ] || fail "an empty settings folder exits 2"
echo "$msg" | grep -q -- '--settings-dir needs a folder' || fail "an empty settings folder is named: $msg"

# Eight keys (A D W S J K L P), then Enter ends the program.
printf '%s\n' '1 press 65' '2 release 65' '3 press 68' '4 release 68' '5 press 87' '6 release 87' \
  '7 press 83' '8 release 83' '9 press 74' '10 release 74' '11 press 75' '12 release 75' \
  '13 press 76' '14 release 76' '15 press 80' '16 release 80' '20 press 13' > "$tmp/keys.txt"
msg=$("$orvane" --headless --settings-dir "$tmp/save" --input "$tmp/keys.txt" --steps 40 \
  --screenshot 10:"$tmp/asking.png" --screenshot 30:"$tmp/late.png" 2>&1)
[ $? -eq 1 ] || fail "Enter after the eighth key ends the program"
echo "$msg" | grep -q 'run ended after step 20' || fail "the program ends in the step of Enter: $msg"
head -c 8 "$tmp/asking.png" | od -An -c | grep -q 'P   N   G' || fail "screenshot is a PNG"
for kv in left=65 right=68 up=87 down=83 jump=74 sjump=75 run=76 pause=80; do
  grep -q "^$kv\$" "$tmp/save/qelt.ini" || fail "qelt.ini holds $kv: $(cat "$tmp/save/qelt.ini")"
done

# The game's next start reads them.
"$game" --headless --settings-dir "$tmp/save" --steps 2 --dump "$tmp/game.json" || fail "game run"
for kv in leftkey:65 rightkey:68 upkey:87 downkey:83 jumpkey:74 spinjumpkey:75 runkey:76 pausekey:80; do
  grep -q "\"${kv%%:*}\":${kv##*:}[,}]" "$tmp/game.json" || fail "the game starts with $kv"
done

# Without a CONTROLS section the defaults are written before the first prompt.
"$orvane" --headless --settings-dir "$tmp/fresh" --steps 2 || fail "run without keys"
for kv in left=37 right=39 up=38 down=40 run=17 jump=16 sjump=32 pause=13; do
  grep -q "^$kv\$" "$tmp/fresh/qelt.ini" || fail "default $kv written"
done
echo "orvane command line: ok"
