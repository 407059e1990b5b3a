#!/usr/bin/env bash
# Start-up to a shown window, and the idle program's resident memory.
#   startup.sh <program> [runs]
# Starts the program under Xvfb with a fresh settings store, times until
# xdotool sees the window "Tessaloop", waits a second and reads VmRSS.
# Goals: under 0.5 s to the window, under 60 MB resident when idle.
set -euo pipefail
program=$1
runs=${2:-5}

if [ "${BENCH_INNER:-}" != 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home/Desktop" "$work/runtime"
  chmod 700 "$work/runtime"
  # A random first display number: parallel runs of xvfb-run -a race for :99.
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    BENCH_INNER=1 xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1024x768x24" "$0" "$program" "$runs"
  exit
fi

# Let the X server settle before the first run.
sleep 0.5
times=()
rss=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$program" >"$HOME/program.log" 2>&1 &
  pid=$!
  deadline=$((start + 10000000000))
  until xdotool search --onlyvisible --name '^Tessaloop$' >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$(date +%s%N)" -gt "$deadline" ]; then
      echo "run $run: no window within 10 s; the program said:"; cat "$HOME/program.log"
      kill "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.005
  done
  shown=$(date +%s%N)
  times+=($(( (shown - start) / 1000000 )))
  sleep 1
  rss+=($(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$HOME/.config"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "runs: $runs"
echo "start-up to shown window: median $(median "${times[@]}") ms (each: ${times[*]} ms; goal < 500 ms)"
rss_kb=$(median "${rss[@]}")
echo "idle resident memory: median $((rss_kb / 1024)) MB ($rss_kb kB; goal < 60 MB)"
