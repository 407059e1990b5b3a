#!/usr/bin/env bash
# --help and --version answer on the terminal, without a display.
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
set +e
qt_option=$(HOME="$home" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$program" -reverse 2>/dev/null)
status=$?
set -e
[ "$status" = 124 ] || { echo "-reverse ended the program (status $status): $qt_option"; exit 1; }
echo "--help and --version answered without a window; -reverse opened it"
