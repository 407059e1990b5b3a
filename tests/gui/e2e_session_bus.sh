#!/usr/bin/env bash
# End to end: the built program in a real X server, where Qt's own desktop
# code (the screen readers' bridge) reaches for the session bus as the
# window's first control is made. With no bus named, nothing starts one
# (dbus-launch --autolaunch); a bus that takes connections and never
# answers holds neither the window's start nor its end, and hears nothing
# but the one question that finds it silent.
#   e2e_session_bus.sh <program> <fakebus_helper>
set -euo pipefail

program=$1
fake_bus=$2

source "$(dirname "$0")/e2e_lib.sh"
e2e_enter_xvfb "$0" "$@"

# A dbus-launch first on the PATH that only notes that it ran: libdbus runs
# it from there where the system has none of its own. Where it has one, that
# one notes the bus it starts in ~/.dbus/session-bus.
bin=$E2E_WORK/bin
launched=$E2E_WORK/launched
mkdir -p "$bin"
printf '#!/bin/sh\necho "$*" >>"%s"\nexit 1\n' "$launched" >"$bin/dbus-launch"
chmod +x "$bin/dbus-launch"

# Ends what the test started, and any bus that a real dbus-launch started,
# so that none outlives the test.
pid=""
fake_pid=""
end_all() {
  kill $pid $fake_pid 2>/dev/null || true
  for saved in "$HOME"/.dbus/session-bus/*; do
    [ -f "$saved" ] || continue
    bus_pid=$(sed -n 's/^DBUS_SESSION_BUS_PID=//p' "$saved")
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  done
}
trap end_all EXIT

# Shows the window with the environment given ("env" arguments), then
# closes it as a signal does; it must end within five seconds.
show_and_close() {
  e2e_start_program env "$@" "PATH=$bin:$PATH" "$program"
  trap end_all EXIT
  kill "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end within 5 s of its window's closing ($1)"
  wait "$pid" 2>/dev/null || true
}

no_bus_started() {
  [ ! -e "$launched" ] || fail "$1: dbus-launch ran: $(cat "$launched")"
  [ -z "$(ls -A "$HOME/.dbus/session-bus" 2>/dev/null)" ] || fail "$1: dbus-launch started a bus"
}

show_and_close -u DBUS_SESSION_BUS_ADDRESS
no_bus_started "no bus named"
show_and_close DBUS_SESSION_BUS_ADDRESS=autolaunch:
no_bus_started "a bus to be launched"

# Bounded in time too: a failure while the program starts leaves the test
# through e2e_start_program's own trap.
timeout 60 "$fake_bus" "$E2E_WORK/silent-bus" >"$E2E_WORK/heard" &
fake_pid=$!
for _ in $(seq 50); do
  grep -qx ready "$E2E_WORK/heard" && break
  sleep 0.1
done
grep -qx ready "$E2E_WORK/heard" || fail "the fake bus did not start"
show_and_close "DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/silent-bus"
sleep 0.5 # the fake bus notes the last connection's close
kill "$fake_pid"
no_bus_started "a silent bus"
said=$(grep '^said ' "$E2E_WORK/heard" || true)
[ -n "$said" ] || fail "the silent bus was never asked"
grep -vqx 'said %00AUTH%0D%0A' <<<"$said" && fail "the silent bus heard more than the question: $said"

echo "PASS: no bus started; a silent bus held neither the window's start nor its end"
