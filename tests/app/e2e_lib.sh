# Shared by the end-to-end scripts: the real program in a real X server.
# A script sources this, then calls e2e_enter_xvfb "$0" "$@" first thing.

# Re-runs the calling script inside xvfb-run with a fresh HOME, config and
# runtime folder, and exits with its status; inside, it returns at once.
e2e_enter_xvfb() {
  [ "${E2E_INNER:-}" = 1 ] && return 0
  for tool in xvfb-run xauth xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps test"; exit 1; }
  done
  local script=$1 work status=0
  shift
  work=$(mktemp -d)
  mkdir -p "$work/home/Desktop" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  # A random first display number: parallel runs of xvfb-run -a race for :99.
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    E2E_INNER=1 E2E_WORK="$work" \
    xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1024x768x24" "$script" "$@" || status=$?
  rm -rf "$work"
  exit "$status"
}

e2e_settings="${XDG_CONFIG_HOME:-}/Quorvella/Tessaloop.conf"

fail() { echo "FAIL: $*"; [ -f "$e2e_settings" ] && cat "$e2e_settings"; exit 1; }

# Starts the program (with any arguments) in the background; sets pid and window (the main
# window's id) and the window's client position X, Y.
e2e_start_program() {
  "$@" >"$E2E_WORK/program.log" 2>&1 &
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
}

# Clicks at a point of the main window's client area.
click() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; sleep 0.3; }

# Waits up to $1 seconds for a message box of the program (a visible window
# titled Tessaloop other than the main window) and prints its id.
e2e_wait_for_box() {
  local box
  for _ in $(seq "$(($1 * 10))"); do
    box=$(xdotool search --onlyvisible --name '^Tessaloop$' 2>/dev/null | grep -vx "$window" | head -1) \
      && [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.1
  done
  return 1
}

# Answers a box with one key and waits until it has gone.
e2e_answer_box() {
  xdotool windowfocus --sync "$1" key "$2"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Tessaloop$' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "the box did not close on $2"
}

e2e_stop_program() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
