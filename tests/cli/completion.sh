#!/usr/bin/env bash
# The shell completions as a person meets them: each case is typed into an
# interactive bash (and zsh) on a pseudo-terminal (script(1)) and Tab is
# pressed. What the bash function answers is checked against the answers
# wanted (options, bitrates, levels, folders after --output, files), and a
# completed line is run: the shell must hand tessaloop (here a shell function
# that records its arguments) exactly the name completed, as one argument,
# and run nothing else. Bash is run in each way it may be set up: with "="
# in COMP_WORDBREAKS (its default) and without, with the bash-completion
# package's helpers loaded (the completion then loaded on demand, as
# installed) and without. The names hold what a shell would take apart:
# spaces, both quotes, "$(...)", backticks, glob characters, a line break,
# "!", ":", a backslash, a leading "-".
#   completion.sh PACKAGING_FOLDER [PROGRAM]
# With PROGRAM, every option its --help names must be in both completions
# and in the manual page.
set -uo pipefail
packaging=$(realpath "$1")
program=${2:+$(realpath "$2")}
bash_script=$packaging/completion/tessaloop.bash
zsh_folder=$packaging/completion
bash_completion=/usr/share/bash-completion/bash_completion

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/music" "$tree/my music" "$tree/-out" "$tree/files" "$tree/folders" "$work/home/Music"
touch "$tree/a.mp3" "$tree/B.MP3" "$tree/notes.txt" "$tree/-dash.mp3" "$tree/music/c.mp3"

# Hostile names: the name, then how far a person types it before Tab (a
# glob character typed too, so that the name's look-alikes below are not
# offered with it). Each is a file NAME.mp3 in files/ and a folder in
# folders/.
hostile=(
  'sp ace' 'sp'
  "qu'ote" 'qu'
  'dq"uote' 'dq'
  'cs$(touch ran-it)' 'cs'
  'bt`touch ran-it`' 'bt'
  'st*' 'st*'
  'qm?' 'qm?'
  'br[ab]' 'br['
  $'nl\nline' 'nl'
  'ba!ng' 'ba'
  'co:lon' 'co:'
  'bs\slash' 'bs'
  'Café – 1' 'Ca'
)
for ((i = 0; i < ${#hostile[@]}; i += 2)); do
  touch "$tree/files/${hostile[i]}.mp3"
  mkdir "$tree/folders/${hostile[i]}"
done
# What the glob names would match if they reached the shell unquoted.
touch "$tree/files/stX.mp3" "$tree/files/qmX.mp3" "$tree/files/bra.mp3"
mkdir "$tree/folders/stX" "$tree/folders/qmX" "$tree/folders/bra"

failures=0
fail()
{
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Sets typed to a prefix as typed: plain (each character that is not a
# letter or digit after a backslash), after an opening double quote, or
# after an opening single quote.
typed()
{
  local style=$1 text=$2 out= i c
  case $style in
    plain)
      for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        [[ $c == [[:alnum:]/._-] ]] || out+=\\
        out+=$c
      done
      ;;
    double)
      out=\"
      for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        [[ $c == [\$\`\"\\] ]] && out+=\\
        out+=$c
      done
      ;;
    single) out="'$text" ;;
  esac
  typed=$out
}

# The cases, in the order they are typed. Each is the keys typed before Tab,
# the keys after it (Ctrl+X Ctrl+K drops the line; a line break runs it),
# and what is wanted: the answers (replies) or the arguments (runs).
# Answers are what bash puts in place of the end of the word that it
# completes: with "=" in COMP_WORDBREAKS the part after a "=" in it (wanted
# with "="), else the whole word, or its part after an opening quote. A
# folder's answer ends in "/" unless it is the folder's path: bash then puts
# the "/" after it itself.
keys=() after=() after_in_zsh=() kinds=() wanted=() wanted_with_equals=() in_zsh=()
drop=$'\x18\x0b'

# Succeeds when two lists of items, each ended by \1, hold the same items.
same_items()
{
  local -a first second
  local -A held=()
  local item
  IFS=$'\1' read -r -d '' -a first <<<"$1"$'\n'
  IFS=$'\1' read -r -d '' -a second <<<"$2"$'\n'
  ((${#first[@]} == ${#second[@]})) || return 1
  for item in "${first[@]}"; do held[x$item]=1; done
  for item in "${second[@]}"; do [[ -n ${held[x$item]-} ]] || return 1; done
}

# answers <line> <answer>...: the completion of the last word of line
# offers exactly these, in any order.
answers()
{
  local line=$1 answer word list= list_with_equals=
  keys+=("$line") after+=("$drop") after_in_zsh+=("$drop") kinds+=(replies) in_zsh+=(0)
  shift
  word=${line##* }
  for answer; do
    list+=$answer$'\1'
    [[ $word == --*=* && $word != *[\"\']* ]] && answer=${answer#*=} && answer=${answer%/}
    list_with_equals+=$answer$'\1'
  done
  wanted+=("$list") wanted_with_equals+=("$list_with_equals")
}

# runs <line> <after> <argument>...: the completed line, with after typed,
# runs tessaloop with exactly these arguments. Zsh takes the "/" off a
# folder's name that it completed when the line is run, and leaves a
# single quote open after a name that holds one (as it does for any
# command): zsh_after is typed then instead. bash_only marks a line that
# zsh does not complete (see the zsh completion).
bash_only=0 zsh_after=
runs()
{
  keys+=("$1") after+=("$2"$'\n') after_in_zsh+=("${zsh_after:-$2}"$'\n') kinds+=(runs) in_zsh+=($((!bash_only)))
  shift 2
  local list=
  printf -v list '%s\1' "$@"
  wanted+=("$list") wanted_with_equals+=("$list")
}

bitrates=(8 16 24 32 40 48 56 64 80 96 112 128 144 160 192 224 256 320 same)
answers 'tessaloop --b'                     --beside-first --bitrate
answers 'tessaloop --j'                     --jobs --join
answers 'tessaloop --l'                     --level --level= --list
answers 'tessaloop --n'                     --no-chapters --null
answers 'tessaloop --join --he'             --help --help-all
answers 'tessaloop --join a.mp3 --q'        --quiet
answers 'tessaloop --bitrate '              "${bitrates[@]}"
answers 'tessaloop --bitrate 1'             112 128 144 16 160 192
answers 'tessaloop --bitrate='              "${bitrates[@]/#/--bitrate=}"
answers 'tessaloop --bitrate=1'             --bitrate=112 --bitrate=128 --bitrate=144 --bitrate=16 --bitrate=160 --bitrate=192
answers 'tessaloop --join --bitrate=sa'     --bitrate=same
# --level takes its value only after "="; a word after a bare --level is a file
answers 'tessaloop --level='                --level=-14 --level=-16 --level=-18 --level=-20 --level=-23 --level=-24
answers 'tessaloop --level=-1'              --level=-14 --level=-16 --level=-18
answers 'tessaloop --level a'               a.mp3
# --output: folders only
answers 'tessaloop --output '               -out files folders music 'my music'
answers 'tessaloop --output my\ '           'my music'
answers 'tessaloop --output="my m'          'my music'
answers 'tessaloop --output=mu'             --output=music/
# Files: MP3s in any case and folders; any file when none of those fits
answers 'tessaloop '                        -dash.mp3 -out B.MP3 a.mp3 files folders music 'my music'
answers 'tessaloop --join B'                B.MP3
answers 'tessaloop music/'                  music/c.mp3
answers 'tessaloop n'                       notes.txt
answers 'tessaloop "my m'                   'my music'
answers 'tessaloop ~/M'                     '~/Music'
# After "--" every word is a file or folder, even one starting with "-"
answers 'tessaloop -- -'                    -dash.mp3 -out
answers 'tessaloop --join -- a.mp3 -d'      -dash.mp3
answers 'tessaloop -- --output m'           music 'my music'
# ... but "--" as --output's value is a folder name, not the end of options
answers 'tessaloop --output -- --b'         --beside-first --bitrate

# Each hostile name, as a file and as --output's folder, typed plainly or
# after an opening quote: the completed line gives the name whole.
for ((i = 0; i < ${#hostile[@]}; i += 2)); do
  name=${hostile[i]} prefix=${hostile[i + 1]}
  typed plain "files/$prefix";               runs "tessaloop $typed"           '' "files/$name.mp3"
  typed double "files/$prefix";              runs "tessaloop $typed"           '' "files/$name.mp3"
  typed plain "folders/$prefix";             runs "tessaloop --output $typed"  '' --output "folders/$name/"
  typed plain "folders/$prefix";             runs "tessaloop --output=$typed"  '' "--output=folders/$name/"
  typed double "folders/$prefix";            runs "tessaloop --output=$typed"  '' "--output=folders/$name/"
  # A quote inside the name, or before the option.
  typed double "$prefix";                    runs "tessaloop files/$typed"     '' "files/$name.mp3"
  typed double "--output=folders/$prefix";   bash_only=1 runs "tessaloop $typed" '' "--output=folders/$name/"
  if [[ $prefix != *\'* ]]; then
    closing=; [[ $name == *\'* ]] && closing=\'
    typed single "files/$prefix";            zsh_after=$closing runs "tessaloop $typed" '' "files/$name.mp3"
    typed single "$prefix";                  runs "tessaloop --output folders/$typed" '' --output "folders/$name/"
  fi
done
runs 'tessaloop -- -d'        '' -- -dash.mp3
runs 'tessaloop --output -o'  '' --output -out/
runs 'tessaloop --output=-o'  '' --output=-out/
runs 'tessaloop ~/Mu'         '' "$work/home/Music/"
runs 'tessaloop --list --nu'  '' --list --null

# Types the cases (those of zsh, for zsh) into one interactive shell on a
# pseudo-terminal, its setup typed first; the shell's own files are not
# read.
type_cases()
{
  local shell=$1 setup=$2 i
  {
    printf '. %q\n' "$setup"
    for ((i = 0; i < ${#keys[@]}; i++)); do
      if [[ $shell != zsh* ]]; then
        printf '%s\t%s' "${keys[i]}" "${after[i]}"
      elif ((in_zsh[i])); then
        printf '%s\t%s' "${keys[i]}" "${after_in_zsh[i]}"
      fi
    done
    printf 'exit\n'
  } >"$work/typed"
  (cd "$tree" && HOME=$work/home INPUTRC=/dev/null TERM=dumb LC_ALL=C.UTF-8 \
    timeout 20 script -qec "$shell" /dev/null <"$work/typed" >/dev/null 2>&1)
}

# Records, each ended by \1\0, from file: one per line of the array named.
read_records()
{
  local -n into=$1
  local item record=
  into=()
  [ -f "$2" ] || return 0
  while IFS= read -r -d '' item; do
    if [[ $item == $'\1' ]]; then
      into+=("$record")
      record=
    else
      record+=$item$'\1'
    fi
  done <"$2"
}

check_bash()
{
  local mode=$1 breaks=$2 helpers=$3 session=$work/$1 i k=0
  local -a replies ran
  mkdir -p "$session/user/completions"
  {
    echo "PS1='\$ ' PS2='> ' HISTFILE=/dev/null"
    # A glob left unquoted then fails its line, as it does in zsh, where it
    # would not pick up a look-alike.
    echo "shopt -s failglob"
    printf '_tessaloop_recorded() { _tessaloop "$@"; { printf "%%s\\0" "${COMPREPLY[@]}"; printf "\\1\\0"; } >>%q; }\n' \
      "$session/replies"
    printf 'tessaloop() { { printf "%%s\\0" "$@"; printf "\\1\\0"; } >>%q; }\n' "$session/runs"
    echo "bind '\"\\C-x\\C-k\": kill-whole-line'"
    if ((helpers)); then
      # Loaded when first needed, from where the package puts it.
      printf 'source %q\ncomplete -F _tessaloop_recorded tessaloop\n' "$bash_script" \
        >"$session/user/completions/tessaloop"
      printf 'BASH_COMPLETION_USER_DIR=%q\nsource %q\n' "$session/user" "$bash_completion"
    else
      printf 'source %q\ncomplete -F _tessaloop_recorded tessaloop\n' "$bash_script"
    fi
    [ "$breaks" = without ] && echo 'COMP_WORDBREAKS=${COMP_WORDBREAKS//=}'
  } >"$session/setup"
  type_cases "bash --norc --noprofile -i" "$session/setup"
  read_records replies "$session/replies"
  read_records ran "$session/runs"

  for ((i = 0; i < ${#keys[@]}; i++)); do
    local got=${replies[i]-(no answer)}
    if [ "${kinds[i]}" = replies ]; then
      local want=${wanted[i]}
      [ "$breaks" = with ] && want=${wanted_with_equals[i]}
      same_items "$got" "$want" || fail "$mode: ${keys[i]@Q} offered $(tr '\1' '|' <<<"$got"), wanted $(tr '\1' '|' <<<"$want")"
    else
      local args=${ran[k]-(did not run)}
      k=$((k + 1))
      if [ "$args" != "${wanted[i]}" ]; then
        fail "$mode: ${keys[i]@Q} ran with $(tr '\1' '|' <<<"$args"), wanted $(tr '\1' '|' <<<"${wanted[i]}") (answer: ${got@Q})"
        echo "     (the lines after it are typed after it, and not judged)"
        return
      fi
    fi
  done
  ((${#ran[@]} == k)) || fail "$mode: tessaloop ran ${#ran[@]} times, for $k lines"
  [ -z "$(find "$work" -name ran-it)" ] || { fail "$mode: a completed name ran a command"; find "$work" -name ran-it -delete; }
}

check_bash default-breaks with 0
check_bash no-equals-break without 0
if [ -r "$bash_completion" ]; then
  check_bash default-breaks-helpers with 1
  check_bash no-equals-break-helpers without 1
else
  fail "$bash_completion is missing (Debian package bash-completion)"
fi

# Zsh's own completion (_arguments, _files), quoted by zsh: each completed
# line gives the name whole.
check_zsh()
{
  local session=$work/zsh i k=0 want
  local -a ran
  mkdir -p "$session"
  {
    echo "PS1='\$ ' PS2='> ' HISTFILE=/dev/null"
    printf 'fpath=(%q $fpath)\n' "$zsh_folder"
    echo "autoload -Uz compinit && compinit -u -D"
    printf 'tessaloop() { { printf "%%s\\0" "$@"; printf "\\1\\0" } >>%q }\n' "$session/runs"
    echo "bindkey '^X^K' kill-whole-line"
  } >"$session/setup"
  type_cases "zsh -f -i" "$session/setup"
  read_records ran "$session/runs"
  for ((i = 0; i < ${#keys[@]}; i++)); do
    [[ ${kinds[i]} == runs && ${in_zsh[i]} == 1 ]] || continue
    want=${wanted[i]/%\/$'\1'/$'\1'}
    if [ "${ran[k]-(did not run)}" != "$want" ]; then
      fail "zsh: ${keys[i]@Q} ran with $(tr '\1' '|' <<<"${ran[k]-(did not run)}"), wanted $(tr '\1' '|' <<<"$want")"
      echo "     (the lines after it are typed after it, and not judged)"
      return
    fi
    k=$((k + 1))
  done
  ((${#ran[@]} == k)) || fail "zsh: tessaloop ran ${#ran[@]} times, for $k lines"
  [ -z "$(find "$work" -name ran-it)" ] || { fail "zsh: a completed name ran a command"; find "$work" -name ran-it -delete; }
}

if command -v zsh >/dev/null; then
  check_zsh
else
  fail "zsh is missing (Debian package zsh)"
fi

# Every option the program takes is offered by both completions and told
# in the manual page: an option added to the program alone shows here.
if [ -n "$program" ]; then
  help=$(env -u DISPLAY QT_QPA_PLATFORM= "$program" --help) || { echo "FAIL: $program --help"; exit 1; }
  offered=$(
    # shellcheck source=/dev/null
    source "$bash_script"
    COMP_LINE='tessaloop --' COMP_POINT=12
    _tessaloop tessaloop -- tessaloop
    printf ' %s ' "${COMPREPLY[@]}"
  )
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    [[ $offered == *" $option "* || $offered == *" $option= "* ]] \
      || fail "--help names $option, the bash completion does not offer it"
    grep -qE -- "$option(=-?)?\[|$option[,}]" "$zsh_folder/_tessaloop" \
      || fail "--help names $option, the zsh completion does not offer it"
    grep -qF -- "${option//-/\\-}" "$packaging/tessaloop.1" \
      || fail "--help names $option, the manual page does not"
  done
fi

[ "$failures" = 0 ] || exit 1
echo "the completions offer options, bitrates, levels, folders after --output and files, and give every name whole"
