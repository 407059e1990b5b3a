# Shared by the end-to-end scripts: the real program in a real X server.
# A script sources this, then calls e2e_enter_xvfb "$0" "$@" first thing.

# Re-runs the calling script with a fresh HOME, config and runtime folder in
# an X server of its own, and exits with its status; inside, it returns at once.
e2e_enter_xvfb() {
  [ "${E2E_INNER:-}" = 1 ] && return 0
  for tool in Xvfb xauth mcookie xdpyinfo xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps test"; exit 1; }
  done
  local script=$1 status=0
  shift
  e2e_work=$(mktemp -d)
  e2e_server=$(mktemp -d) # apart from the work folder, which e2e_signals.sh looks for in command lines
  trap e2e_leave_xvfb EXIT
  mkdir -p "$e2e_work/home/Desktop" "$e2e_work/config" "$e2e_work/runtime"
  chmod 700 "$e2e_work/runtime"
  e2e_start_xvfb "$e2e_server"
  HOME="$e2e_work/home" XDG_CONFIG_HOME="$e2e_work/config" XDG_RUNTIME_DIR="$e2e_work/runtime" \
    DISPLAY="$e2e_display" XAUTHORITY="$e2e_server/Xauthority" E2E_INNER=1 E2E_WORK="$e2e_work" \
    E2E_XVFB_PID="$e2e_xvfb_pid" E2E_XVFB_LOG="$e2e_server/xvfb.log" \
    "$script" "$@" || status=$?
  exit "$status"
}

# Starts Xvfb with a new cookie in $1/Xauthority and sets e2e_display and
# e2e_xvfb_pid. The server takes the first free display itself (-displayfd),
# so that runs side by side never reach for the same one, and says its
# number once it takes connections; then it must answer a client. It never
# resets when its last client leaves (-noreset): while it would, it refuses
# connections, and the program could start just then, after the client that
# checked it.
e2e_start_xvfb() {
  local auth="$1/Xauthority" cookie number=""
  cookie=$(mcookie)
  : >"$auth"
  # The server takes every cookie of its file, whatever display it names.
  xauth -q -f "$auth" add :0 . "$cookie"
  Xvfb -displayfd 3 -auth "$auth" -nolisten tcp -noreset -screen 0 1024x768x24 \
    3>"$1/display" >"$1/xvfb.log" 2>&1 &
  e2e_xvfb_pid=$!
  for _ in $(seq 200); do
    number=$(cat "$1/display")
    [ -n "$number" ] && break
    kill -0 "$e2e_xvfb_pid" 2>/dev/null || e2e_xvfb_failed "$1" "Xvfb ended at its start"
    sleep 0.05
  done
  [[ $number =~ ^[0-9]+$ ]] || e2e_xvfb_failed "$1" "Xvfb named no display within 10 s"
  e2e_display=":$number"
  xauth -q -f "$auth" add "$e2e_display" . "$cookie"
  for _ in $(seq 100); do
    XAUTHORITY="$auth" xdpyinfo -display "$e2e_display" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  e2e_xvfb_failed "$1" "Xvfb on $e2e_display did not answer xdpyinfo within 10 s"
}

# What became of the X server, for a failure that may be its.
e2e_server_state() {
  local alive=no answers=no
  kill -0 "${E2E_XVFB_PID:-0}" 2>/dev/null && alive=yes
  xdpyinfo >/dev/null 2>&1 && answers=yes
  echo
  echo "X server $DISPLAY (pid ${E2E_XVFB_PID:-?}): running $alive, answering $answers; its log:"
  cat "${E2E_XVFB_LOG:-/dev/null}" 2>/dev/null || true
}

e2e_xvfb_failed() {
  echo "FAIL: $2: $(cat "$1/xvfb.log")"
  exit 1
}

# Ends the X server, if it was started, and removes the folders of the run.
e2e_leave_xvfb() {
  if [ -n "${e2e_xvfb_pid:-}" ]; then
    kill "$e2e_xvfb_pid" 2>/dev/null || true
    wait "$e2e_xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$e2e_work" "$e2e_server"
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
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$E2E_WORK/program.log")$(e2e_server_state)"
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
