#!/usr/bin/env bash
# The normal way in prints nothing: the program of the build folder (which dev/play.sh starts)
# writes nothing to stderr from its first screens or in a level.
#   tests/quiet_start_test.sh BIN
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
quiet() {  # NAME OPTIONS...
  local name=$1
  shift
  "$bin" --headless --settings-dir "$tmp/settings_$name" "$@" >/dev/null 2>"$tmp/$name.stderr"
  local rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL: $name: exit status $rc"
    status=1
  fi
  if [ -s "$tmp/$name.stderr" ]; then
    echo "FAIL: $name wrote to stderr:"
    cat "$tmp/$name.stderr"
    status=1
  fi
}
quiet first_start --steps 200
quiet level --room rm_level1 --steps 60
[ $status -eq 0 ] && echo "quiet starts: nothing on stderr"
exit $status
