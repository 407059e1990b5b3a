#!/usr/bin/env bash
# --help and --version answer on the terminal, without a display.
set -euo pipefail
program=$1
help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --help)
grep -q '^Usage: ' <<<"$help"
grep -q -- '--version' <<<"$help"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --version)
[[ $version =~ ^Tessaloop\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "unexpected version text: $version"; exit 1; }
echo "--help and --version answered without a window"
