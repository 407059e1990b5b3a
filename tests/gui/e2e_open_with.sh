#!/usr/bin/env bash
# End to end: a folder on the command line (a file manager's "Open with")
# goes into the window's list with its names in name order ("Track 2" before
# "Track 10", more names than the file system keeps in that order), and a
# second start hands its file to the window that is open instead of opening
# another. Joining the list then gives one Joined.mp3 with every track, in
# that order, and the second start's file last.
#   e2e_open_with.sh <program>
set -euo pipefail

program=$1

source "$(dirname "$0")/e2e_lib.sh"
e2e_enter_xvfb "$0" "$@"

tone() { # file seconds frequency
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=$3:duration=$2" -c:a libmp3lame "file:$1"
}
# Track k sounds at 400 + 100 k Hz; the second start's file at 300 Hz.
tracks=12
mkdir -p "$E2E_WORK/album"
for k in $(seq "$tracks"); do
  tone "$E2E_WORK/album/Track $k.mp3" 0.4 $((400 + 100 * k))
done
tone "$E2E_WORK/last.mp3" 0.4 300

e2e_start_program "$program" "$E2E_WORK/album"

timeout 10 "$program" "$E2E_WORK/last.mp3" || fail "the second start did not hand over its file and end"
sleep 0.5
windows=$(xdotool search --onlyvisible --name '^Tessaloop$' | wc -l)
[ "$windows" = 1 ] || fail "$windows windows named Tessaloop after the second start"

# "Start Joining" at (8,435), 520 x 27.
click 268 448
done_box=$(e2e_wait_for_box 30) || fail "no message after the join: $(cat "$E2E_WORK/program.log")"
e2e_answer_box "$done_box" Return
joined="$HOME/Desktop/Joined.mp3"
[ -f "$joined" ] || fail "no Joined.mp3 on the desktop"
seconds=$(sox --i -D "$joined")
awk -v s="$seconds" -v n=$((tracks + 1)) 'BEGIN { exit !(s >= 0.4 * n && s < 0.4 * n + 0.06) }' \
  || fail "Joined.mp3 lasts $seconds s, not the $((tracks + 1)) files' 0.4 s each"
heard=()
for k in $(seq 0 "$tracks"); do
  heard+=("$(sox "$joined" -n remix 1 trim "$(awk -v k="$k" 'BEGIN { print 0.4 * k + 0.1 }')" 0.2 stat 2>&1 \
    | awk '/Rough +frequency/ { print $3 }')")
done
expected=()
for k in $(seq "$tracks"); do expected+=($((400 + 100 * k))); done
expected+=(300)
for k in "${!expected[@]}"; do
  awk -v h="${heard[$k]}" -v e="${expected[$k]}" 'BEGIN { exit !(h - e < 30 && e - h < 30) }' \
    || fail "the joined order is off: heard ${heard[*]} Hz, expected ${expected[*]} Hz"
done

e2e_stop_program
echo "PASS: the window took the folder in name order and the second start's file ($seconds s joined)"
