#!/usr/bin/env bash
# The key binding tool in its real window on virtual displays of several shapes, pressed with
# real keys (xdotool) and read back from the screen (xwd): the text sits where the window's
# middle is, failure texts stay within the window under a band that says what went wrong, and
# a key held down as the tool starts is not taken for a press.
set -u
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool xwd xwininfo; do
  command -v "$tool" >/dev/null || { echo "orvane window: skipped ($tool is missing)"; exit 0; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Displays from 150 up: the command-line test, which may run at the same time, takes its own
# from 100, and two servers that pick one free number together would end each other's runs.
# -noreset: a server that resets when its last client leaves (a poll of xwd or xwininfo) may
# turn the tool away as it connects.

# Run inside a display: start the tool, wait until its window shows white text from row TOP
# ('middle': the window's middle) down, print what xwd_text.py reads from it, end the tool.
cat > "$tmp/look.sh" <<EOF2
set -u
dir=\$1 top=\$2
ASAN_OPTIONS="\${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER=dummy "$orvane" --settings-dir "\$dir" 2>/dev/null &
pid=\$!
seen=""
for i in \$(seq 1 900); do
  if xwd -silent -name "Tarnwick Orvane" -out "\$dir.xwd" 2>/dev/null; then
    seen=\$(python3 "$here/xwd_text.py" "\$dir.xwd" "\$top")
    echo "\$seen" | grep -q "text none" || break
  fi
  sleep 0.1
done
kill \$pid
echo "\$seen"
EOF2

# The prompt's middle is at (w / 2, h / 2 - 8 x fontsize) of the window the tool got, on
# displays where the window is its own size and where it is fitted smaller.
for display in 1920x1080 1366x768 1280x1024 800x600 768x1366 320x200; do
  out=$(xvfb-run -a -n 150 -s "-noreset -screen 0 ${display}x24" sh "$tmp/look.sh" "$tmp/$display" 40)
  set -- $(echo "$out" | sed -n 's/^size //p') $(echo "$out" | sed -n 's/^text //p')
  [ $# -eq 6 ] || fail "$display: no prompt seen: $out"
  w=$1 h=$2 x0=$3 y0=$4 x1=$5 y1=$6
  python3 - "$w" "$h" "$x0" "$y0" "$x1" "$y1" <<'EOF2' || fail "$display: prompt off the window's middle: $out"
import sys
w, h, x0, y0, x1, y1 = map(int, sys.argv[1:])
f = 1.5 if w < 860 else 2
cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
ok = abs(cx - w / 2) <= 8 and abs(cy - (h / 2 - 8 * f)) <= 8
print(f"window {w}x{h}: prompt's middle ({cx}, {cy}), wanted ({w / 2}, {h / 2 - 8 * f})")
sys.exit(0 if ok else 1)
EOF2
done

# A settings file that cannot take the defaults: the reason under the prompt wraps within the
# window. (The runner's band over the title shows for a few seconds only: tests/orvane reads
# it from the tool's picture.)
mkdir -p "$tmp/full"
{ printf '[QELT]\nintro=1\n'; head -c 1048556 /dev/zero | tr '\0' ';'; printf '\n'; } > "$tmp/full/qelt.ini"
out=$(xvfb-run -a -n 150 -s "-noreset -screen 0 800x600x24" sh "$tmp/look.sh" "$tmp/full" middle)
set -- $(echo "$out" | sed -n 's/^size //p') $(echo "$out" | sed -n 's/^text //p')
[ $# -eq 6 ] || fail "no failure text seen: $out"
w=$1 x0=$3 x1=$5
[ "$x0" -ge 8 ] && [ "$x1" -le $((w - 8)) ] || fail "the failure text runs past the window's sides: $out"

# A key held as the tool starts (as the jump key that chose it in the game's menu is) is not
# taken: the first key pressed after it is the first bound. Another window has the keyboard
# while the key goes down, as the game has.
cat > "$tmp/held.sh" <<EOF2
set -u
export ASAN_OPTIONS="\${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER=dummy
"$orvane" --settings-dir "$tmp/first" 2>/dev/null &
first=\$!
for i in \$(seq 1 600); do grep -q '^left=' "$tmp/first/qelt.ini" 2>/dev/null && break; sleep 0.1; done
xdotool keydown shift
"$orvane" --settings-dir "$tmp/second" 2>/dev/null &
second=\$!
for i in \$(seq 1 600); do grep -q '^left=' "$tmp/second/qelt.ini" 2>/dev/null && break; sleep 0.1; done
xdotool keyup shift
xdotool key a
for i in \$(seq 1 600); do grep -q '^left=\(65\|16\)$' "$tmp/second/qelt.ini" && break; sleep 0.1; done
kill \$first \$second
EOF2
xvfb-run -a -n 150 -s "-noreset -screen 0 1920x1080x24" sh "$tmp/held.sh"
grep -q '^left=65$' "$tmp/second/qelt.ini" || fail "the held Shift was bound: $(cat "$tmp/second/qelt.ini")"
echo "orvane window: ok"
