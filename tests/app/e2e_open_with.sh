#!/usr/bin/env bash
# End to end: files on the command line (a file manager's "Open with") go
# into the window's list, and a second start hands its files to the window
# that is open instead of opening another. Joining the list then gives one
# Joined.mp3 as long as everything that was handed over.
#   e2e_open_with.sh <program>
set -euo pipefail

program=$1

source "$(dirname "$0")/e2e_lib.sh"
e2e_enter_xvfb "$0" "$@"

tone() { # file seconds frequency
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=$3:duration=$2" -c:a libmp3lame "file:$1"
}
mkdir -p "$E2E_WORK/album"
tone "$E2E_WORK/first.mp3" 1 440
tone "$E2E_WORK/album/Track 2.mp3" 0.5 660
tone "$E2E_WORK/album/Track 10.mp3" 0.5 880

e2e_start_program "$program" "$E2E_WORK/first.mp3"

timeout 10 "$program" "$E2E_WORK/album" || fail "the second start did not hand over its folder and end"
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
awk -v s="$seconds" 'BEGIN { exit !(s >= 2.0 && s < 2.06) }' \
  || fail "Joined.mp3 lasts $seconds s, not the 2 s of the three files"

e2e_stop_program
echo "PASS: the window took the files of both starts ($seconds s joined)"
