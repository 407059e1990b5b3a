#!/usr/bin/env bash
# The bash completion, sourced into a plain bash: for each case the words
# as bash hands them to the completion function (the last one being
# completed) and the answers it must give, in any order. With "=" in
# COMP_WORDBREAKS, bash's default, "--bitrate=1" comes as "--bitrate" "=" "1".
set -uo pipefail
script=$1
program=${2:+$(realpath "$2")} # when given, its --help must name no option the completion leaves out
# shellcheck source=/dev/null
source "$script"
[ "$(complete -p tessaloop)" = "complete -F _tessaloop tessaloop" ] \
  || { echo "$script registers no completion for tessaloop"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir music 'my music'
touch a.mp3 B.MP3 notes.txt -- -dash.mp3 music/c.mp3

failures=0
# expect "<answers>" <word>...: answers apart by spaces, or by "|" where one
# holds a space ("my music|" for that answer alone).
expect()
{
  local wanted=$1 got
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tessaloop
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd'|')
  [[ $wanted == *'|'* ]] || wanted=${wanted// /|}
  wanted=$(tr '|' '\n' <<<"$wanted" | grep -v '^$' | sort | paste -sd'|')
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $* -> '$got', wanted '$wanted'"
    failures=$((failures + 1))
  fi
}

bitrates='8 16 24 32 40 48 56 64 80 96 112 128 144 160 192 224 256 320 same'

# Options
expect '--beside-first --bitrate'               tessaloop --b
expect '--level --level= --list'                tessaloop --l
expect '--help --help-all'                      tessaloop --join --he
expect '--quiet'                                tessaloop --join a.mp3 --q
# --bitrate's values, as the next word, after "=" as its own word, in one word
expect "$bitrates"                              tessaloop --bitrate ''
expect '112 128 144 16 160 192'                 tessaloop --bitrate 1
expect "$bitrates"                              tessaloop --bitrate =
expect '112 128 144 16 160 192'                 tessaloop --bitrate = 1
expect 'same'                                   tessaloop --join --bitrate = s
expect '--bitrate=112 --bitrate=128 --bitrate=144 --bitrate=16 --bitrate=160 --bitrate=192' \
                                                tessaloop --bitrate=1
expect '--bitrate=same'                         tessaloop --bitrate=sa
# --level takes its value only after "="; a word after a bare --level is a file
expect '-14 -16 -18 -20 -23 -24'                tessaloop --level =
expect '-14 -16 -18'                            tessaloop --level = -1
expect '--level=-20 --level=-23 --level=-24'    tessaloop --level=-2
expect 'a.mp3'                                  tessaloop --level a
# --output: folders only
expect 'music|my music'                         tessaloop --output ''
expect 'my music|'                              tessaloop --output 'my\ '
expect 'music|my music'                         tessaloop --output =
expect '--output=music/'                        tessaloop --output=mu
# Files: MP3s in any case and folders; any file when none of those fits
expect '-dash.mp3|B.MP3|a.mp3|music|my music'    tessaloop ''
expect 'B.MP3'                                  tessaloop --join B
expect 'music/c.mp3'                            tessaloop music/
expect 'notes.txt'                              tessaloop n
expect 'my music|'                              tessaloop '"my m'
# After "--" every word is a file or folder, even one starting with "-"
expect '-dash.mp3'                              tessaloop -- -
expect '-dash.mp3'                              tessaloop --join -- a.mp3 -
expect 'music|my music'                         tessaloop -- --output m
# ... but "--" as --output's value is a folder name, not the end of options
expect '--beside-first --bitrate'               tessaloop --output -- --b

# Every option the program takes is offered: an option added to the
# program but not to the completion shows here.
if [ -n "$program" ]; then
  COMP_WORDS=(tessaloop --) COMP_CWORD=1 COMPREPLY=()
  _tessaloop
  offered=" ${COMPREPLY[*]} "
  help=$(env -u DISPLAY QT_QPA_PLATFORM= "$program" --help) || { echo "FAIL: $program --help"; exit 1; }
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    [[ $offered == *" $option "* || $offered == *" $option= "* ]] \
      || { echo "FAIL: --help names $option, the completion does not offer it"; failures=$((failures + 1)); }
  done
fi

[ "$failures" = 0 ] || exit 1
echo "the bash completion offers options, bitrates, levels, folders after --output and files"
