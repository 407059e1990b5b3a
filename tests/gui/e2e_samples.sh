#!/usr/bin/env bash
# End to end: the real program loads its own sample files ("Load
# Sample/Example Files", the question answered No), joins them with "Start
# Joining" and leaves "Joined.mp3" on the desktop, as long as the samples
# together.
#   e2e_samples.sh <program> [<screenshot.png>]
set -euo pipefail

program=$1
screenshot=${2:-}

source "$(dirname "$0")/e2e_lib.sh"
e2e_enter_xvfb "$0" "$@"

# The true length of an MP3, as decoded without its encoder delay and padding.
audio_seconds() {
  ffmpeg -nostdin -v error -i "file:$1" -f s16le -ac 1 -ar 48000 - | wc -c \
    | awk '{ print $1 / 96000 }'
}

samples="$(dirname "$(readlink -f "$program")")/Samples"
expected=0
for sample in "$samples"/*; do
  expected=$(awk -v a="$expected" -v b="$(audio_seconds "$sample")" 'BEGIN { print a + b }')
done
[ "$expected" != 0 ] || fail "no sample files beside the program in $samples"

e2e_start_program "$program"

# "Load Sample/Example Files" at (272,217), 256 x 27.
click 400 230
question=$(e2e_wait_for_box 10) || fail "the question about the sample folder was not asked"
e2e_answer_box "$question" Escape # No
sleep 0.3
[ -n "$screenshot" ] && import -window "$window" "$screenshot"

# "Start Joining" at (8,435), 520 x 27.
click 268 448
done_box=$(e2e_wait_for_box 60) || fail "no message after the join: $(cat "$E2E_WORK/program.log")"
joined="$HOME/Desktop/Joined.mp3"
[ -f "$joined" ] || fail "no Joined.mp3 on the desktop"
e2e_answer_box "$done_box" Return
kill -0 "$pid" 2>/dev/null || fail "the program ended after the join"

# Joined.mp3 declares no delay of its own: decoded whole, it is the samples
# plus the encoder's delay and the padding of its last frame (under 60 ms);
# a gap at each joint would add more.
seconds=$(sox --i -D "$joined")
awk -v s="$seconds" -v e="$expected" 'BEGIN { exit !(s - e >= 0 && s - e < 0.06) }' \
  || fail "Joined.mp3 lasts $seconds s, the samples $expected s"
[ "$(sox --i -r "$joined")" = 48000 ] && [ "$(sox --i -c "$joined")" = 2 ] || fail "not 48000 Hz stereo"
ls -A "$HOME/Desktop" | grep -vx Joined.mp3 && fail "something else was left on the desktop"

e2e_stop_program
echo "PASS: samples loaded and joined into $joined ($seconds s)"
