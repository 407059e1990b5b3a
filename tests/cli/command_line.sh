#!/usr/bin/env bash
# --help and --version answer on the terminal, without a display; an unknown
# option is refused with the usage; --join joins without a display.
set -euo pipefail
program=$1
help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --help)
grep -q '^Usage: ' <<<"$help"
grep -q -- '--version' <<<"$help"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --version)
[[ $version =~ ^Tessaloop\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "unexpected version text: $version"; exit 1; }
# Qt's own single-dash options are no --help or --version: the window opens.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
set +e
qt_option=$(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  QT_QPA_PLATFORM=offscreen timeout 3 "$program" -reverse 2>/dev/null)
status=$?
set -e
[ "$status" = 124 ] || { echo "-reverse ended the program (status $status): $qt_option"; exit 1; }

# An unknown option: one line naming it, the usage, exit status 2, no window.
set +e
refused=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 5 "$program" --bogus 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 2 ] || { echo "--bogus gave status $status"; exit 1; }
[ "$(head -1 <<<"$refused")" = "tessaloop: unknown option 'bogus'" ] || { echo "unexpected: $refused"; exit 1; }
grep -q '^Usage: ' <<<"$refused" || { echo "no usage after the error: $refused"; exit 1; }

# --join with no display at all: the path of the result on standard output.
mkdir "$home/in" "$home/out"
ffmpeg -nostdin -v error -f lavfi -i sine=duration=0.5 -c:a libmp3lame "file:$home/in/a.mp3"
joined=$(cd "$home/in" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= HOME="$home" \
  XDG_CONFIG_HOME="$home/join-config" timeout 60 "$program" --join --output "$home/out" a.mp3 2>/dev/null)
[ "$joined" = "$home/out/Joined.mp3" ] && [ -s "$joined" ] || { echo "--join printed '$joined'"; exit 1; }
[ ! -e "$home/join-config/Quorvella/Tessaloop.conf" ] || { echo "--join wrote the window's settings"; exit 1; }
# Control characters in an argument quoted in a usage error cannot steer the
# terminal: an escape sequence shows as "?". (The result's path and the
# progress on a terminal: tst_headlessjoin.)
sequence=$'\e]0;pwned\a'
set +e
refused=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 5 "$program" "--bogus$sequence" 2>&1 >/dev/null)
set -e
[[ $refused != *[$'\e\a']* ]] || { echo "the usage error carries control characters: $(cat -v <<<"$refused")"; exit 1; }
[[ $refused == *"'bogus?]0;pwned?'"* ]] || { echo "unexpected: $(cat -v <<<"$refused")"; exit 1; }

# --list --null read as --help says a script reads it: a name that holds a
# line break arrives whole.
mkdir "$home/listed"
cp "$home/in/a.mp3" "$home/listed/a.mp3"
cp "$home/in/a.mp3" "$home/listed/b"$'\n'"c.mp3"
listed=()
while IFS= read -r -d '' file; do
  listed+=("$file")
done < <(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 60 "$program" --list --null "$home/listed" 2>/dev/null)
[ "${#listed[@]}" = 2 ] && [ "${listed[0]}" = "$home/listed/a.mp3" ] && [ "${listed[1]}" = "$home/listed/b"$'\n'"c.mp3" ] \
  || { echo "--list --null gave: $(printf '<%s>' "${listed[@]}")"; exit 1; }

# A standard output that takes nothing, closed or full: what a script waits
# for never comes, so the run fails and says so; a join's file is made and
# kept all the same, and named.
for output in closed full; do
  for mode in --join --list; do
    rm -f "$home/out/Joined.mp3"
    set +e
    case $output in
      closed) told=$(cd "$home/in" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 60 \
                       "$program" "$mode" --output "$home/out" a.mp3 2>&1 >&-) ;;
      full) told=$(cd "$home/in" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 60 \
                     "$program" "$mode" --output "$home/out" a.mp3 2>&1 >/dev/full) ;;
    esac
    status=$?
    set -e
    [ "$status" = 1 ] || { echo "$mode with standard output $output gave status $status: $told"; exit 1; }
    if [ "$mode" = --join ]; then
      [[ $told == *"its file is kept, but its path could not be written to standard output"*": $home/out/Joined.mp3" ]] \
        && [ -s "$home/out/Joined.mp3" ] || { echo "--join with standard output $output: $told"; exit 1; }
    else
      [[ $told == "tessaloop: The list could not be written to standard output: "* ]] \
        || { echo "--list with standard output $output: $told"; exit 1; }
    fi
  done
done

echo "--help and --version answered without a window; -reverse opened it; --bogus refused; --join joined; control characters shown as ?; --list --null read whole; a standard output that fails is a failure"
