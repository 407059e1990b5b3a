# Bash completion for tessaloop: its options, the values of --bitrate and
# --level=, folders after --output, and MP3 files and folders elsewhere;
# after "--" only files and folders. Needs nothing but bash; works the same
# with the bash-completion package loaded.

# Succeeds when a "--" before the word being completed ends the options.
# The value of --bitrate or --output is skipped: "--output --" names a folder.
_tessaloop_options_ended()
{
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --) return 0 ;;
            --bitrate | --output)
                i=$((i + 1))
                [[ ${COMP_WORDS[i]} == = ]] && i=$((i + 1))
                ;;
        esac
    done
    return 1
}

# The word as the shell will pass it: without an opening quote, and with
# backslash escapes undone, so that it can be matched against file names.
_tessaloop_dequote()
{
    local word=$1 plain= i
    case $word in
        \'*) plain=${word#\'} ;;
        \"*) plain=${word#\"} ;;
        *)
            for ((i = 0; i < ${#word}; i++)); do
                [[ ${word:i:1} == \\ ]] && i=$((i + 1))
                plain+=${word:i:1}
            done
            ;;
    esac
    printf '%s' "$plain"
}

# MP3 files (any case of ".mp3") and folders starting with the word; any
# file when none of those does.
_tessaloop_files()
{
    local word
    word=$(_tessaloop_dequote "$1")
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$word"; compgen -f -X '!*.[mM][pP]3' -- "$word")
    ((${#COMPREPLY[@]})) || mapfile -t COMPREPLY < <(compgen -f -- "$word")
}

# Folders for --output. With "--output=" in one word (no "=" in
# COMP_WORDBREAKS) every answer repeats that prefix, so it is no file name
# for the shell to quote; a folder then gets its "/" here.
_tessaloop_folders()
{
    local prefix=$1 word
    word=$(_tessaloop_dequote "$2")
    mapfile -t COMPREPLY < <(compgen -d -- "$word")
    if [[ -z $prefix ]]; then
        compopt -o filenames 2>/dev/null
    elif ((${#COMPREPLY[@]})); then
        compopt -o nospace 2>/dev/null
        COMPREPLY=("${COMPREPLY[@]/%//}")
        COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
    fi
}

# The words among the given ones that start with the typed value, each
# after the prefix ("--bitrate=" when "=" is no word break, else nothing).
_tessaloop_values()
{
    local prefix=$1 value=$2
    shift 2
    mapfile -t COMPREPLY < <(compgen -W "$*" -- "$value")
    ((${#COMPREPLY[@]})) && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
}

_tessaloop_option_names()
{
    local options=(--join --list --null --quiet --bitrate --output --beside-first --no-chapters
                   --level --level= -h --help --help-all -v --version)
    mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$1")
    # "--level=" waits for its value.
    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
}

_tessaloop()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if _tessaloop_options_ended; then
        _tessaloop_files "$cur"
        return
    fi

    # "--bitrate=1" comes as the words "--bitrate" "=" "1" while "=" is in
    # COMP_WORDBREAKS (bash's default), and as one word otherwise.
    local option= value= prefix=
    if [[ $cur == = ]]; then
        option=$prev
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 2]} value=$cur
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*} value=${cur#*=} prefix=${cur%%=*}=
    elif [[ $prev == --bitrate || $prev == --output ]]; then
        option=$prev value=$cur
    fi

    case $option in
        --bitrate)
            _tessaloop_values "$prefix" "$value" 8 16 24 32 40 48 56 64 80 96 112 128 144 160 192 224 256 320 same
            return
            ;;
        --level)
            # The default first, then the usual loudness targets.
            compopt -o nosort 2>/dev/null
            _tessaloop_values "$prefix" "$value" -16 -14 -18 -20 -23 -24
            return
            ;;
        --output)
            _tessaloop_folders "$prefix" "$value"
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        _tessaloop_option_names "$cur"
    else
        _tessaloop_files "$cur"
    fi
}

complete -F _tessaloop tessaloop
