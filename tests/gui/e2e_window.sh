#!/usr/bin/env bash
# End to end: starts the built program in a real X server, clicks a save
# option and a bitrate with xdotool, takes a screenshot and checks what the
# start-up and the clicks stored in the settings file.
#   e2e_window.sh <program> [<screenshot.png>]
set -euo pipefail

program=$1
screenshot=${2:-}

source "$(dirname "$0")/e2e_lib.sh"
e2e_enter_xvfb "$0" "$@"
settings=$e2e_settings

# Waits up to five seconds for an exact line in the settings file.
stored() {
  for _ in $(seq 50); do
    grep -qxF "$1" "$settings" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

e2e_start_program "$program"
[ "$WIDTH" = 536 ] && [ "$HEIGHT" = 504 ] || fail "window is ${WIDTH}x${HEIGHT}, not 536x504"

# Start-up alone stores the bitrate and the output folder, not the options.
stored 'kbps=128 kbps' || fail "start-up did not store kbps"
stored "Text1=$HOME/Desktop/" || fail "start-up did not store Text1"
grep -q '^Option' "$settings" && fail "start-up stored a save option"

# Option2: Frame3 at (8,306), the option at (16,94) inside it, 17 px high.
click 60 408
# Combo1: Frame2 at (8,248), the list at (16,20) inside it, 488 x 23.
click 260 279
xdotool key Up Up Return
sleep 0.3

stored 'Option1=False' || fail "Option1 not stored as False"
stored 'Option2=True' || fail "Option2 not stored as True"
stored 'kbps=160 kbps' || fail "the picked bitrate was not stored"
stored "Text1=$HOME/Desktop/" || fail "Text1 changed"

if [ -n "$screenshot" ]; then
  import -window root "$screenshot"
fi

e2e_stop_program
echo "PASS: window shown, clicks stored"
