#!/usr/bin/env bash
# Runs the headless command line end to end: exit codes, dumps and repeatability.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The runs' settings go to a save area of the test's own, never the user's.
export XDG_DATA_HOME="$tmp/xdg"
# Polls until COMMAND succeeds, for at most SECONDS: a test waits for what it checks, however
# loaded the machine; the bound only ends a wait that would never end.
wait_until() {  # SECONDS COMMAND...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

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
# A runner error (here a setting out of range) shows over the picture for 300 steps and goes to
# stderr once; the run's state and the picture after it are those of a run without the error.
mkdir -p "$tmp/err_bad" "$tmp/err_good"
printf '[QELT]\nvolume=500\n' > "$tmp/err_bad/qelt.ini"
printf '[QELT]\nvolume=100\n' > "$tmp/err_good/qelt.ini"
for v in bad good; do
  "$bin" --headless --settings-dir "$tmp/err_$v" --steps 320 --screenshot "20:$tmp/err_${v}20.png" \
    --screenshot "320:$tmp/err_${v}320.png" --dump "$tmp/err_$v.json" 2> "$tmp/err_$v.txt" \
    || fail "headless run with settings $v"
done
[ "$(grep -c 'runner error: qelt.ini: QELT/volume = 500' "$tmp/err_bad.txt")" -eq 1 ] || fail "the error goes to stderr once"
grep -q 'runner error' "$tmp/err_good.txt" && fail "no error with good settings"
cmp -s "$tmp/err_bad20.png" "$tmp/err_good20.png" && fail "the error shows in the screenshot"
cmp -s "$tmp/err_bad320.png" "$tmp/err_good320.png" || fail "the error display is gone after 300 steps"
cmp -s "$tmp/err_bad.json" "$tmp/err_good.json" || fail "the error display changes the run"
# Hostile command lines and files: a message naming the problem and a non-zero exit.
expect() {  # STATUS TEXT WHAT COMMAND...: exits STATUS and says TEXT
  local status=$1 text=$2 what=$3; shift 3
  local out; out=$("$@" 2>&1); local got=$?
  [ "$got" -eq "$status" ] || fail "$what: exit $got, expected $status ($out)"
  echo "$out" | grep -q -- "$text" || fail "$what: no '$text' in: $out"
}
mkdir "$tmp/folder"
expect 2 "a folder, not a file" "--input naming a folder" "$bin" --headless --steps 1 --input "$tmp/folder"
expect 2 "not a regular file" "--input /dev/zero" "$bin" --headless --steps 1 --input /dev/zero
for opt in "--input $tmp/keys.txt" "--dump $tmp/x.json" "--screenshot 1:$tmp/x.png"; do
  # shellcheck disable=SC2086
  expect 2 "need --headless" "$opt without --headless" "$bin" --steps 1 $opt
done
expect 2 "outside the run" "screenshot after the last step" "$bin" --headless --steps 10 --screenshot "11:$tmp/x.png"
expect 2 "outside the run" "screenshot of step 0" "$bin" --headless --steps 10 --screenshot "0:$tmp/x.png"
if [ -w /dev/full ]; then
  expect 1 "cannot write screenshot /dev/full" "screenshot on a full disk" "$bin" --headless --steps 2 --screenshot 2:/dev/full
fi
# A save area the game may not use is told in one message, however often the game then reads
# or writes its settings; the settings it could not save are named as it ends, with status 1.
mkdir -p "$tmp/xdg_shared/tarnwick"
chmod 0777 "$tmp/xdg_shared/tarnwick"
mkdir -p "$tmp/xdg_file" && : > "$tmp/xdg_file/tarnwick"
: > "$tmp/xdg_below_file"
for area in shared file below_file; do
  out=$(XDG_DATA_HOME="$tmp/xdg_$area" "$bin" --headless --steps 60 2>&1)
  [ $? -eq 1 ] || fail "an unusable save area ($area) exits 1: $out"
  [ "$(echo "$out" | grep -c 'runner error')" -eq 1 ] &&
    echo "$out" | grep -q "runner error: the save folder $tmp/xdg_$area/tarnwick" &&
    echo "$out" | grep -q "not saved: $tmp/xdg_$area/tarnwick/qelt.ini (CONTROLS left, " ||
    fail "an unusable save area ($area) is told in one message, and its settings named not saved: $out"
done
# An output that cannot be written is named and the others are still made: each of a failed
# screenshot (the first, mid-run), trace and dump, alone or together, exit 1.
for bad in shot "shot trace" "shot trace dump" "trace dump"; do
  rm -f "$tmp/out_s.png" "$tmp/out_t.txt" "$tmp/out_d.json"
  shot="$tmp/out_s.png" trace="$tmp/out_t.txt" dump="$tmp/out_d.json"
  case " $bad " in *" shot "*) shot="$tmp/no_dir/s.png";; esac
  case " $bad " in *" trace "*) trace="$tmp/no_dir/t.txt";; esac
  case " $bad " in *" dump "*) dump="$tmp/no_dir/d.json";; esac
  out=$("$bin" --headless --steps 4 --settings-dir "$tmp/outputs" --screenshot "2:$shot" \
    --trace "2:$trace" --dump "$dump" 2>&1)
  [ $? -eq 1 ] || fail "failed outputs ($bad) exit 1: $out"
  for f in "$shot" "$trace" "$dump"; do
    case "$f" in
      "$tmp/no_dir/"*) echo "$out" | grep -qF "$f" || fail "failed outputs ($bad): $f not named in: $out";;
      *) [ -s "$f" ] || fail "failed outputs ($bad): $f not written";;
    esac
  done
done
expect 2 "--settings-dir needs a folder" "an empty settings folder (an unset variable)" "$bin" --headless --steps 1 --settings-dir ""
# A dump that cannot be written says so and exits 1: a full disk (a small dump, written at the
# end), and a file-size limit hit half-way, which leaves the old dump whole.
if [ -w /dev/full ]; then
  expect 1 "cannot write the dump /dev/full" "a dump on a full disk" "$bin" --headless --settings-dir "$tmp/full_dump" \
    --seed 1 --steps 3000 --input "$(dirname "$0")/replays/pause_options.keys" --dump /dev/full
fi
printf 'old dump\n' > "$tmp/old.json"
expect 1 "cannot write the dump" "a dump cut short by a size limit" \
  bash -c "trap '' XFSZ; ulimit -f 1; exec \"\$0\" --headless --steps 20 --settings-dir \"$tmp/limit\" --dump \"$tmp/old.json\"" "$bin"
[ "$(cat "$tmp/old.json")" = "old dump" ] || fail "a failed dump leaves the old file whole"
ls -a "$tmp" | grep -q '^\.old\.json\.\|^\.tarnwick-write-' && fail "a failed dump leaves no temporary file"
# The longest names a folder takes are written; steps of a key script start at 1.
long=$(printf 'd%.0s' $(seq 250))
"$bin" --headless --steps 2 --settings-dir "$tmp/long_run" --dump "$tmp/$long" || fail "a 250-byte dump name"
grep -q '"step":2' "$tmp/$long" || fail "the 250-byte dump is written"
printf '0 press 39\n' > "$tmp/zero.txt"
expect 2 "line 1: step 0: steps start at 1" "a key script with step 0" "$bin" --headless --steps 3 --input "$tmp/zero.txt"
# A pipe in a screenshot's place is refused at once, not waited for; another holder of the
# folder's lock holds the run up only briefly, and the screenshot is written all the same.
mkfifo "$tmp/fifo.png"
expect 1 "nothing reads" "a screenshot into a pipe nobody reads" \
  timeout 300 "$bin" --headless --steps 2 --settings-dir "$tmp/fifo_run" --screenshot "2:$tmp/fifo.png"
if command -v flock >/dev/null; then
  mkdir -p "$tmp/locked"
  # The holder is the sleep itself, so killing it frees the lock.
  ( exec 9<"$tmp/locked"; flock 9; exec sleep 600 ) >/dev/null 2>&1 &
  holder=$!
  lock_taken() { ! flock -n "$tmp/locked" true; }
  wait_until 300 lock_taken || fail "the other holder takes the folder's lock"
  # The settings the game writes at its start wait for the lock as it ends; the screenshot and
  # the dump do not. Once the holder goes, the settings are written and the run ends well.
  # (The runs that wait here are given a bound no loaded machine reaches: the test decides on
  # what they say, never on how long they took.)
  timeout 900 "$bin" --headless --steps 2 --settings-dir "$tmp/locked" --screenshot "2:$tmp/locked/shot.png" \
    --dump "$tmp/locked/d.json" --exit-wait 600 2>"$tmp/locked.err" &
  run=$!
  says_waiting() { grep -q "waiting up to 600 s" "$tmp/locked.err"; }
  wait_until 300 says_waiting || fail "a run beside a held folder lock says it waits"
  [ -s "$tmp/locked/shot.png" ] && [ -s "$tmp/locked/d.json" ] || fail "outputs written beside a held lock"
  kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
  wait "$run" || fail "a run beside a held folder lock: $(cat "$tmp/locked.err")"
  grep -q '^\[CONTROLS\]' "$tmp/locked/qelt.ini" || fail "the settings are written once the lock is free"
  # SIGTERM, SIGINT (Ctrl+C) or SIGHUP (the terminal closed) during that wait ends it at once,
  # naming what was not saved and the signal: exit 1, not 143, 130 or 129. (A job of a script
  # starts with SIGINT ignored, which the program leaves so: env gives it back, as a terminal's
  # program has it.)
  for sig in TERM INT HUP; do
    mkdir -p "$tmp/sig_$sig"
    ( exec 9<"$tmp/sig_$sig"; flock 9; exec sleep 600 ) >/dev/null 2>&1 &
    holder=$!
    sig_taken() { ! flock -n "$tmp/sig_$sig" true; }
    wait_until 300 sig_taken || fail "the other holder takes the folder's lock"
    env --default-signal=INT "$bin" --headless --steps 2 --settings-dir "$tmp/sig_$sig" --exit-wait 600 \
      2>"$tmp/sig_$sig.err" &
    run=$!
    says_waiting() { grep -q "waiting up to 600 s" "$tmp/sig_$sig.err"; }
    wait_until 300 says_waiting || fail "a run beside a held folder lock says it waits"
    kill -"$sig" "$run"
    wait "$run"
    status=$?
    kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
    said=$(cat "$tmp/sig_$sig.err")
    [ "$status" -eq 1 ] || fail "SIG$sig during the exit wait: exit $status, expected 1: $said"
    echo "$said" | grep -q "stopped waiting: SIG$sig$" && echo "$said" | grep -q "not saved: $tmp/sig_$sig/qelt.ini" ||
      fail "SIG$sig during the exit wait names what was not saved: $said"
  done
fi
# A dump through a symbolic link replaces the linked file and keeps the link.
mkdir -p "$tmp/kept"
ln -s kept/real.json "$tmp/linked.json"
"$bin" --headless --steps 2 --settings-dir "$tmp/link_run" --dump "$tmp/linked.json" || fail "dump through a link"
[ -L "$tmp/linked.json" ] && grep -q '"step":2' "$tmp/kept/real.json" || fail "the dump goes through the link"
"$bin" --headless --steps 2 --screenshot "2:$tmp/shot.png" 2>/dev/null || fail "screenshot run"
[ -s "$tmp/shot.png" ] || fail "screenshot written"
sed 's/"x": 0\(\.0\)\{0,1\},/"x": 1e400,/' "$room" > "$tmp/big_number.tmj"
expect 2 "big_number.tmj: bad JSON" "a number too large in a room file" "$bin" --headless --steps 1 --room-file "$tmp/big_number.tmj"
# A name from the command line or a file is printed with its control bytes and backslashes
# escaped: a typed "\x1B" and an ESC byte read apart, and neither drives the terminal.
odd="$tmp/odd\\x1B$(printf '\033')[2J.tmj"
out=$("$bin" --headless --steps 1 --room-file "$odd" 2>&1)
[ $? -eq 2 ] || fail "a missing room file with an odd name exits 2: $out"
echo "$out" | grep -qF "$tmp/odd\\\\x1B\\x1B[2J.tmj" || fail "an odd name is printed escaped: $out"
echo "$out" | grep -q "$(printf '\033')" && fail "an ESC byte in a name reaches the terminal"
sed 's/"value": 1920/"value": 1000000000/' "$room" > "$tmp/huge_room.tmj"
expect 2 "huge_room.tmj: room width 1000000000" "a huge room" "$bin" --headless --steps 1 --room-file "$tmp/huge_room.tmj"
# Content beside the program is used whole or not at all; without it the source tree's is named.
mkdir -p "$tmp/bin/content"
cp "$bin" "$tmp/bin/tarnwick"
echo '{"sprites": []}' > "$tmp/bin/content/sprites.json"
expect 1 "lacks backgrounds.json fonts.json sounds.json rooms.json" "a half-present content folder" "$tmp/bin/tarnwick" --headless --steps 1
# Broken content is told before a missing display, though the window opens while it loads.
for m in backgrounds fonts sounds; do echo "{\"$m\": []}" > "$tmp/bin/content/$m.json"; done
echo '{"rooms": ["rm_a"]}' > "$tmp/bin/content/rooms.json"
echo '{"sprites": [{"name": "spr_a"}]}' > "$tmp/bin/content/sprites.json"
expect 1 "sprites.json: sprite 'spr_a': field 'frames' is missing" "broken content without a display" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$tmp/bin/tarnwick" --steps 1
# A room is read on a loader thread while the window opens; its problem is told the same way.
echo '{"sprites": []}' > "$tmp/bin/content/sprites.json"
expect 1 "cannot start: $tmp/bin/content/rooms/rm_a.tmj: " "a missing room file without a display" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$tmp/bin/tarnwick" --steps 1
expect 1 "cannot start: $tmp/bin/content/rooms/rm_a.tmj: " "a missing room file, headless" \
  "$tmp/bin/tarnwick" --headless --steps 1
rm -r "$tmp/bin/content"
expect 0 "using .*content" "no content folder beside the program" "$tmp/bin/tarnwick" --headless --steps 1
# Without a display the window is refused, never opened invisibly.
if [ ! -e /dev/dri ]; then
  expect 1 "display" "no display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$bin" --steps 3
fi
if command -v xvfb-run >/dev/null; then
  # The real window and event path, a few frames under a virtual display. The system's
  # display and bus libraries keep allocations to exit; leak checks cover our code elsewhere.
  # The display is 16:9: on another shape the game starts with a message box that waits for
  # a click.
  # -noreset (here and below): a server that resets when its last client leaves (a poll of
  # xwininfo) may turn the game away as it connects.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -n 100 -s "-noreset -screen 0 1280x720x24" "$bin" --steps 30 || fail "windowed run under Xvfb"
fi
if command -v xvfb-run >/dev/null && command -v xev >/dev/null && command -v xprop >/dev/null; then
  # Start-up with a sound device that cannot open and no window manager: the game says why it
  # is silent and plays on, and full screen covers the display from the first steps rather than
  # after waiting for a grant that nothing can give. xev reports every window's new size.
  mkdir -p "$tmp/first"
  printf '[CONTROLS]\n[QELT]\nresolution=3\n' > "$tmp/first/qelt.ini"
  cat > "$tmp/first.sh" <<EOF2
$(declare -f wait_until)
xev -root -event substructure -event property > "$tmp/xev.txt" &
xev_pid=\$!
# xev listens once it reports a change made after it started.
xev_listens() {
  xprop -root -f _XEV_CHECK 8s -set _XEV_CHECK 1 && grep -q PropertyNotify "$tmp/xev.txt"
}
wait_until 300 xev_listens || echo "xev does not listen"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/missing/sound.raw" "$bin" --settings-dir "$tmp/first" \
  --steps 3 2> "$tmp/first.txt"
echo "exit \$?"
# xev may lag behind on a busy machine: the window's end comes after its last move.
wait_until 300 grep -q DestroyNotify "$tmp/xev.txt" || echo "xev does not see the window end"
kill \$xev_pid
EOF2
  out=$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -n 100 -s "-noreset -screen 0 1280x720x24" bash "$tmp/first.sh")
  echo "$out" | grep -q "exit 0" || fail "a run without sound exits 0: $out $(cat "$tmp/first.txt")"
  grep -q "tarnwick: no sound: Couldn't open $tmp/missing/sound.raw" "$tmp/first.txt" ||
    fail "a sound device that cannot open is named: $(cat "$tmp/first.txt")"
  places=$(grep -o '([0-9,-]*), width [0-9]*, height [0-9]*' "$tmp/xev.txt")
  [ "$(echo "$places" | tail -1)" = "(0,0), width 1280, height 720" ] ||
    fail "full screen without a window manager covers the display by step 3 (the window's places: $places)"
fi
if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null; then
  # Full screen on a display without a window manager: the window must really cover the
  # screen (never a picture drawn for a size the window did not get).
  mkdir -p "$tmp/full"
  printf '[CONTROLS]\n[QELT]\nresolution=3\n' > "$tmp/full/qelt.ini"
  cat > "$tmp/full.sh" <<EOF2
$(declare -f wait_until)
"$bin" --settings-dir "$tmp/full" --steps 100000 2> "$tmp/full.txt" &
pid=\$!
# Until the window covers the screen, or the game has ended (and cannot cover it any more).
covers() {
  kill -0 \$pid 2>/dev/null || return 0
  size=\$(xwininfo -root -tree | grep -i '"Tarnwick' | grep -o '[0-9]*x[0-9]*+' | head -1)
  [ "\$size" = "1280x720+" ]
}
size=
wait_until 300 covers
if kill \$pid 2>/dev/null; then
  echo "size \$size"
else
  wait \$pid
  echo "the game ended (exit \$?) before covering the screen"
fi
EOF2
  out=$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -n 100 -s "-noreset -screen 0 1280x720x24" bash "$tmp/full.sh")
  echo "$out" | grep -q "size 1280x720+" || fail "full screen without a window manager covers the screen: $out $(cat "$tmp/full.txt")"
fi
if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null && command -v python3 >/dev/null; then
  # A close or SIGTERM while the start message is up (a 4:3 display) ends the game as Alt+F4
  # does: the program ends at once, exit 0, with the settings written. The close is the window
  # manager's request (WM_DELETE_WINDOW), sent as a window manager would send it (close_window.py
  # WINDOW [COUNT]: COUNT of them at once).
  cat > "$tmp/close_window.py" <<'EOF2'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
w = int(sys.argv[1], 16)
e = Event()
e.xclient.type = 33  # ClientMessage
e.xclient.window = w
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 1):
    x.XSendEvent(d, w, 0, 0, ctypes.byref(e))
x.XFlush(d)
EOF2
  for how in close term; do
    mkdir -p "$tmp/msg_$how"
    cat > "$tmp/msg_$how.sh" <<EOF2
"$bin" --settings-dir "$tmp/msg_$how" --steps 1000000 2> "$tmp/msg_$how.txt" &
pid=\$!
# SDL takes SIGTERM (and the window its requests) once the window is there.
for i in \$(seq 1 600); do
  win=\$(xwininfo -root -tree | grep '"Tarnwick"' | awk '{print \$1}' | head -1)
  [ -n "\$win" ] && break
  sleep 0.1
done
if [ "$how" = close ]; then python3 "$tmp/close_window.py" "\$win"; else kill -TERM \$pid; fi
# The game ends by itself; one that plays on is stopped after a minute.
for i in \$(seq 1 600); do kill -0 \$pid 2>/dev/null || break; sleep 0.1; done
kill -0 \$pid 2>/dev/null && { echo "still playing"; kill -KILL \$pid; }
wait \$pid
echo "exit \$?"
EOF2
    out=$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER=dummy \
      xvfb-run -a -n 100 -s "-noreset -screen 0 1024x768x24" sh "$tmp/msg_$how.sh")
    [ "$out" = "exit 0" ] || fail "a $how during the start message ends the game: $out $(cat "$tmp/msg_$how.txt")"
    grep -q '^\[CONTROLS\]' "$tmp/msg_$how/qelt.ini" 2>/dev/null ||
      fail "a $how during the start message leaves the settings written"
  done
fi
if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null && command -v python3 >/dev/null &&
  command -v xwd >/dev/null && command -v flock >/dev/null; then
  # Quitting while another program holds the settings folder's lock: one close starts the wait,
  # which shows over the picture (the runner's navy message box), and a second close, SIGTERM,
  # SIGINT or SIGHUP ends it at once with exit 1, naming what was not saved. So does a second
  # close sent with the first ('twice'), which the game takes while it still plays. The wait's
  # bound is one no loaded machine reaches: the test decides on what the game says and shows.
  here=$(cd "$(dirname "$0")" && pwd)
  for how in close twice TERM INT HUP; do
    mkdir -p "$tmp/wait_$how"
    ( exec 9<"$tmp/wait_$how"; flock 9; exec sleep 600 ) >/dev/null 2>&1 &
    holder=$!
    held() { ! flock -n "$tmp/wait_$how" true; }
    wait_until 300 held || fail "the other holder takes the folder's lock"
    cat > "$tmp/wait_$how.sh" <<EOF2
$(declare -f wait_until)
env --default-signal=INT "$bin" --settings-dir "$tmp/wait_$how" --steps 1000000 --exit-wait 600 \
  2> "$tmp/wait_$how.txt" &
pid=\$!
window() {
  win=\$(xwininfo -root -tree | grep '"Tarnwick' | awk '{print \$1}' | head -1)
  [ -n "\$win" ]
}
wait_until 300 window || echo "no window"
python3 "$tmp/close_window.py" "\$win" \$([ "$how" = twice ] && echo 2)
if [ "$how" != twice ]; then
waits() { grep -q "waiting up to 600 s" "$tmp/wait_$how.txt"; }
wait_until 300 waits || echo "no word of the wait"
# Navy over a fifth of the window, or the game has ended without it.
boxed() {
  kill -0 \$pid 2>/dev/null || return 0
  xwd -silent -id "\$win" -out "$tmp/wait_$how.xwd" 2>/dev/null || return 1
  set -- \$(python3 "$here/xwd_text.py" "$tmp/wait_$how.xwd" 0 --count 000080 |
    sed -n 's/^size //p; s/^colour //p')
  [ \$# -eq 3 ] && [ \$((\$3 * 5)) -gt \$((\$1 * \$2)) ]
}
wait_until 300 boxed
kill -0 \$pid 2>/dev/null && echo "boxed"
if [ "$how" = close ]; then python3 "$tmp/close_window.py" "\$win"; else kill -$how \$pid; fi
fi
ended() { ! kill -0 \$pid 2>/dev/null; }
wait_until 300 ended || kill -KILL \$pid
wait \$pid
echo "exit \$?"
EOF2
    out=$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER=dummy \
      xvfb-run -a -n 100 -s "-noreset -screen 0 1280x720x24" bash "$tmp/wait_$how.sh")
    kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
    said=$(cat "$tmp/wait_$how.txt")
    [ "$how" = twice ] || echo "$out" | grep -q "^boxed$" || fail "the exit wait shows over the picture ($how): $out $said"
    echo "$out" | grep -q "^exit 1$" || fail "a $how during the exit wait exits 1: $out $said"
    case "$how" in close | twice) why="the window was closed";; *) why="SIG$how";; esac
    echo "$said" | grep -q "stopped waiting: $why$" && echo "$said" | grep -q "not saved: $tmp/wait_$how/qelt.ini" ||
      fail "a $how during the exit wait ends it, naming what was not saved: $said"
  done
fi
echo "cli: all passed"
