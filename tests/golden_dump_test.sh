#!/usr/bin/env bash
# Plays a key script headless and compares the final state dump byte for byte with its
# committed golden dump, and its trace of every step with the trace beside it (GOLDEN with .trace
# for .json). Any difference means the game now plays differently.
#   tests/golden_dump_test.sh BIN KEYS GOLDEN                compare
#   tests/golden_dump_test.sh BIN KEYS GOLDEN --regenerate   write the golden dump and trace anew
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
trace=${golden%.json}.trace
src=$(cd "$(dirname "$0")/.." && pwd)
# A line every half second of play: its running hash covers every step before it, and its
# short hash of each step finds the first step that differs.
every=30

[ -f "$keys" ] || { echo "FAIL: no key script $keys"; exit 1; }
args_line=$(grep -m1 '^# args:' "$keys") || {
  echo "FAIL: $keys has no '# args: <headless options>' line"
  exit 1
}
read -r -a args <<<"${args_line#\# args:}"
for a in "${args[@]}"; do
  case $a in
  --headless | --input | --dump | --trace | --settings-dir)
    echo "FAIL: the '# args:' line of $keys gives $a; this script sets it"
    exit 1
    ;;
  esac
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# play NAME OPTIONS...: the run with its own fresh settings folder, from the source folder so
# the paths of the "# args:" line hold wherever ctest runs. Later options win (--steps).
play() {
  local name=$1
  shift
  (cd "$src" && "$bin" --headless "${args[@]}" "$@" --settings-dir "$tmp/settings_$name" \
    --input "$keys" --dump "$tmp/$name.json" >/dev/null 2>"$tmp/$name.stderr")
}
play run --trace "$every:$tmp/run.trace" || {
  echo "FAIL: the headless run failed:"
  cat "$tmp/run.stderr"
  exit 1
}
# A runner error is a fault of the game even when play goes on.
if grep -q 'runner error' "$tmp/run.stderr"; then
  echo "FAIL: the run reported runner errors:"
  grep 'runner error' "$tmp/run.stderr" | head -20
  exit 1
fi

if [ $regenerate = 1 ]; then
  cp "$tmp/run.json" "$golden"
  cp "$tmp/run.trace" "$trace"
  echo "wrote $golden and $trace; read 'git diff' before committing them, and say in the commit why they changed"
  exit 0
fi

[ -f "$golden" ] || { echo "FAIL: no golden dump $golden (write it with --regenerate)"; exit 1; }
[ -f "$trace" ] || { echo "FAIL: no trace $trace (write it with --regenerate)"; exit 1; }
dump_same=0
cmp -s "$golden" "$tmp/run.json" && dump_same=1
if [ $dump_same = 1 ] && cmp -s "$trace" "$tmp/run.trace"; then
  echo "golden dump and trace: identical"
  exit 0
fi

# One "NAME<tab>VALUE" line per value of a dump: "step", "room", "score", "global NAME", "ds NAME"
# for the data structures' contents and
# "OBJECT ID NAME" for an instance's own and built-in variables ("OBJECT ID" alone heads it).
flatten() {
  awk '
    { t = t $0 }
    function out(v, name) {
      if (ctx == "globals") name = "global " key
      else if (ctx == "ds") name = "ds " key
      else if (ctx == "inst" || ctx == "vars") name = obj " " id " " key
      else name = key
      print name "\t" v
    }
    END {
      n = length(t); i = 1; want_key = 0; sp = 0; ctx = ""
      while (i <= n) {
        c = substr(t, i, 1)
        if (c == "\"") {
          s = ""
          for (j = i + 1; j <= n; j++) {
            d = substr(t, j, 1)
            if (d == "\\") { s = s d substr(t, j + 1, 1); j++; continue }
            if (d == "\"") break
            s = s d
          }
          i = j + 1
          if (want_key) { key = s; want_key = 0; continue }
          if (ctx == "inst" && key == "object") { obj = s; print obj " " id "\t"; continue }
          out("\"" s "\"")
        } else if (c == "{" || c == "[") {
          stack[++sp] = ctx
          if (c == "[") ctx = (key == "instances") ? "list" : "array"
          else if (ctx == "list") ctx = "inst"
          else if (key == "globals") ctx = "globals"
          else if (key == "ds") ctx = "ds"
          else if (ctx == "inst" && key == "vars") ctx = "vars"
          else if (sp > 1) ctx = "object"
          want_key = (c == "{")
          i++
        } else if (c == "}" || c == "]") {
          ctx = stack[sp--]
          i++
        } else if (c == ",") {
          want_key = (ctx != "list" && ctx != "array")
          i++
        } else if (c == ":" || c == " " || c == "\n") {
          i++
        } else {
          for (j = i; j <= n && index(",}] \n", substr(t, j, 1)) == 0; j++) {}
          v = substr(t, i, j - i)
          i = j
          if (ctx == "inst" && key == "id") { id = v; continue }
          out(v)
        }
      }
    }' "$1"
}
# changes A B: the values that differ from dump A to dump B, one a line; an instance that
# appears or goes is one line.
changes() {
  awk -F '\t' '
    FNR == NR { a[$1] = $2; if ($2 == "") had[++n] = $1; next }
    { seen[$1] = 1 }
    $2 == "" { if (!($1 in a)) { print "  " $1 ": new instance"; born[$1] = 1 }; next }
    $1 == "step" { next }
    {
      split($1, w, " "); inst = w[1] " " w[2]
      if (inst in born) { if (w[3] == "x" || w[3] == "y") print "  " $1 ": " $2; next }
      if (!($1 in a)) print "  " $1 ": " $2 " (new)"
      else if (a[$1] != $2) print "  " $1 ": " a[$1] " -> " $2
    }
    END { for (k = 1; k <= n; k++) if (!(had[k] in seen)) print "  " had[k] ": gone" }' \
    <(flatten "$1") <(flatten "$2")
}
# grouped: an array with more than two changed values in one line (a trail moves all of its
# points every step and would hide the rest).
grouped() {
  awk '
    { key = $0; sub(/\[[0-9]+\]:.*/, "[]", key)
      if (key == $0) { line[++n] = $0; next }
      if (!(key in count)) { line[++n] = key; first[key] = $0 }
      count[key]++ }
    END { for (i = 1; i <= n; i++) {
      k = line[i]
      if (!(k in count)) print k
      else if (count[k] <= 2) print first[k] (count[k] == 2 ? " (and 1 more of " substr(k, 3) ")" : "")
      else { f = first[k]; sub(/^  [^ ]+ [^ ]+ /, "", f); print k ": " count[k] " values changed, first " f }
    } }'
}
at_most() {
  awk -v max="$1" 'NR <= max { print } END { if (NR > max) print "  ... and " NR - max " more" }'
}

cat_review() {
  cat <<MSG

The golden dump and its trace change only on review. If this change was not meant to change
play, the difference above is a fault: find it. If it was meant to (a new rule, a mended fault,
a new variable in a dump), check that every changed value follows from that change, then write
the new dump and trace with
  $0 $1 $2 $3 --regenerate
and commit them with a message that says why the values changed.
MSG
}

# The first step whose hash differs ("STEP" alone), or "short" when the run ends first and "long"
# when it goes on, all the steps both have being the same; nothing when the traces are equal.
first_step=$(awk '
  # Each line: "STEP RUNNING HASHES", HASHES 4 hex digits for each step after the line before.
  function steps(file, line,   w, n, i, from) {
    n = split(line, w, " "); from = w[1] - length(w[3]) / 4
    for (i = 1; i <= length(w[3]) / 4; i++) h[file, from + i] = substr(w[3], 4 * i - 3, 4)
    if (w[1] > last[file]) last[file] = w[1]
  }
  NR == FNR { steps(1, $0); next }
  { steps(2, $0) }
  END {
    for (s = 1; s <= last[1] && s <= last[2]; s++) if (h[1, s] != h[2, s]) { print s; exit }
    if (last[1] != last[2]) print (last[2] < last[1] ? "short" : "long")
  }' "$trace" "$tmp/run.trace")
# The steps' short hashes alike with the running hashes different (a chance of 1 in 65,536 a
# step): the first line whose running hash differs.
if [ -z "$first_step" ] && ! cmp -s "$trace" "$tmp/run.trace"; then
  first_step=$(awk 'NR == FNR { want[FNR] = $2; next } want[FNR] != $2 { print $1; exit }' \
    "$trace" "$tmp/run.trace")
fi
if [ -n "$first_step" ]; then
  if [ "$first_step" = short ]; then
    echo "FAIL: the run of $keys ended at step $(sed -n 's/^{"step":\([0-9]*\).*/\1/p' "$tmp/run.json"); its trace $trace goes on to step $(tail -n1 "$trace" | cut -d' ' -f1)"
  elif [ "$first_step" = long ]; then
    echo "FAIL: the run of $keys goes on past step $(tail -n1 "$trace" | cut -d' ' -f1), where the run of its trace $trace ended"
  else
    bad=$first_step
    good=$((bad - 1))
    echo "FAIL: the run of $keys leaves its trace $trace at step $bad:"
    echo "the state of that step differs from the golden run's; at step $good it was still the same."
    if play good --steps "$good" && play bad --steps "$bad"; then
      echo "What this build changed in step $bad (the golden run changed these otherwise, or others):"
      changes "$tmp/good.json" "$tmp/bad.json" | grouped | at_most 60
    else
      echo "(the runs to steps $good and $bad failed: $(cat "$tmp/good.stderr" "$tmp/bad.stderr"))"
    fi
  fi
  [ $dump_same = 1 ] || echo "The dump of the last step differs from $golden too."
  cat_review "$@"
  exit 1
fi

# The trace holds, so the difference lies in what the hashes cannot tell: the final dumps show it.
echo "FAIL: the state dump of the run of $keys differs from $golden"
echo "(golden -> this build):"
changes "$golden" "$tmp/run.json" | at_most 80
cat_review "$@"
exit 1
