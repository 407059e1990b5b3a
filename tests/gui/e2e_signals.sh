#!/usr/bin/env bash
# Ctrl+C, kill and a closed terminal end a running join as a cancel does:
# its tools stopped, its partial file and its private temporary folder
# removed, the older Joined.mp3 kept, and the program's status that of the
# signal. A reader of the error output that goes away (... | head -n1) does
# not end a join without a window.
#   e2e_signals.sh <program>
set -euo pipefail

program=$1

source "$(dirname "$0")/e2e_lib.sh"
e2e_enter_xvfb "$0" "$@"
# Background jobs of a script otherwise start with SIGINT ignored.
set -m

in="$E2E_WORK/in"
out="$E2E_WORK/out"
tmp="$E2E_WORK/tmp"
desktop="$HOME/Desktop"
mkdir -p "$in" "$out" "$tmp"
ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:duration=200" -c:a libmp3lame "file:$in/long.mp3"

# Waits until the join has begun to write into folder $1.
wait_for_partial() {
  for _ in $(seq 400); do
    ls -A "$1" | grep -q '\.partial\.mp3$' && return 0
    sleep 0.05
  done
  fail "no partial file appeared in $1"
}

# Checks that what was stopped ($1) left folder $2 with its older Joined.mp3 only.
verify_left_nothing() {
  [ "$(ls -A "$2")" = Joined.mp3 ] || fail "$1 left in $2: $(ls -A "$2")"
  [ "$(cat "$2/Joined.mp3")" = older ] || fail "$1 replaced the older Joined.mp3"
  [ -z "$(ls -A "$tmp")" ] || fail "$1 left in the temporary folder: $(ls -A "$tmp")"
  ! pgrep -f -- "$E2E_WORK|$desktop" >/dev/null || fail "$1 left a tool running: $(pgrep -af -- "$E2E_WORK|$desktop")"
}

for signal in INT TERM HUP; do
  echo older >"$out/Joined.mp3"
  TMPDIR="$tmp" "$program" --join --output "$out" "$in/long.mp3" 2>/dev/null &
  pid=$!
  wait_for_partial "$out"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || fail "--join ended with status $status on SIG$signal, not $expected"
  verify_left_nothing "--join stopped by SIG$signal" "$out"
done

# The error output's reader leaves after the first line; the join goes on
# to its end.
rm -f "$out/Joined.mp3"
TMPDIR="$tmp" "$program" --join --output "$out" "$in/long.mp3" "$in/long.mp3" "$in/long.mp3" 2>&1 >/dev/null \
  | head -n1 >/dev/null
statuses=("${PIPESTATUS[@]}")
[ "${statuses[0]}" = 0 ] || fail "--join with its error output's reader gone ended with status ${statuses[0]}"
[ "$(ls -A "$out")" = Joined.mp3 ] || fail "after a closed error output: $(ls -A "$out")"
seconds=$(sox --i -D "$out/Joined.mp3")
awk -v s="$seconds" 'BEGIN { exit !(s >= 600 && s < 600.1) }' || fail "Joined.mp3 lasts $seconds s, not 600 s"

# The window, told to end during its join.
echo older >"$desktop/Joined.mp3"
e2e_start_program env TMPDIR="$tmp" "$program" "$in/long.mp3"
# "Start Joining" at (8,435), 520 x 27.
click 268 448
wait_for_partial "$desktop"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 143 ] || fail "the window ended with status $status on SIGTERM, not 143"
verify_left_nothing "the window stopped by SIGTERM" "$desktop"
echo "PASS: SIGINT, SIGTERM and SIGHUP end a join cleanly with the signal's status; a closed error output does not"
