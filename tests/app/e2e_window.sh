#!/usr/bin/env bash
# End to end: starts the built program in a real X server, clicks a save
# option and a bitrate with xdotool, takes a screenshot and checks what the
# start-up and the clicks stored in the settings file.
#   e2e_window.sh <program> [<screenshot.png>]
set -euo pipefail

program=$1
screenshot=${2:-}

if [ "${E2E_INNER:-}" != 1 ]; then
  for tool in xvfb-run xauth xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps test"; exit 1; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home/Desktop" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  # A random first display number: parallel runs of xvfb-run -a race for :99.
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    E2E_INNER=1 E2E_WORK="$work" \
    xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1024x768x24" "$0" "$program" "$screenshot"
  exit
fi

settings="$XDG_CONFIG_HOME/Quorvella/Tessaloop.conf"
fail() { echo "FAIL: $*"; [ -f "$settings" ] && cat "$settings"; exit 1; }
# Waits up to five seconds for an exact line in the settings file.
stored() {
  for _ in $(seq 50); do
    grep -qxF "$1" "$settings" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

"$program" >"$E2E_WORK/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Tessaloop$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$E2E_WORK/program.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window named Tessaloop"
sleep 0.3 # let the first paint finish

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 536 ] && [ "$HEIGHT" = 504 ] || fail "window is ${WIDTH}x${HEIGHT}, not 536x504"
click() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; sleep 0.3; }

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

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: window shown, clicks stored"
