# Bash completion for tessaloop: its options, the values of --bitrate and
# --level=, folders after --output, and MP3 files and folders elsewhere;
# after "--" only files and folders. Needs nothing but bash; works the same
# with the bash-completion package loaded, and whether or not "=" is in
# COMP_WORDBREAKS.
#
# Names are found by globbing, never by splitting text at line breaks, and
# come back quoted: a name with spaces, quotes, "$(...)", backticks, glob
# characters or line breaks comes back as the one word it is. Where what
# bash replaces is the name's path, bash quotes it as a file name; where it
# is more (--output= in front, with "=" no word break), the answer is
# quoted here, since bash leaves "$" and "`" unquoted in an answer that is
# no file's name. Nothing typed is ever evaluated.

# Splits text as the shell splits a command line into words, without
# expanding anything: blanks and ;&|<>() end a word unless quoted or
# escaped; quotes and backslashes are taken off. Sets _tessaloop_words to
# the words, the last one being the word that text ends in ("" after a
# blank); _tessaloop_last_raw to that word as typed; and
# _tessaloop_open_quote to the quote it leaves open, if any.
_tessaloop_split()
{
    local text=$1 c quote= word= raw= i
    _tessaloop_words=()
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        if [[ $quote == \' ]]; then
            [[ $c == \' ]] && quote= || word+=$c
        elif [[ $quote == \" ]]; then
            if [[ $c == \" ]]; then
                quote=
            elif [[ $c == \\ && ${text:i+1:1} == [\$\`\"\\$'\n'] ]]; then
                raw+=$c
                i=$((i + 1))
                c=${text:i:1}
                [[ $c == $'\n' ]] || word+=$c
            else
                word+=$c
            fi
        elif [[ $c == [$' \t\n;&|<>()'] ]]; then
            [[ -n $raw ]] && _tessaloop_words+=("$word")
            word= raw=
            continue
        elif [[ $c == \\ ]]; then
            raw+=$c
            i=$((i + 1))
            c=${text:i:1}
            [[ $c == $'\n' ]] || word+=$c
        elif [[ $c == [\'\"] ]]; then
            quote=$c
        else
            word+=$c
        fi
        raw+=$c
    done
    _tessaloop_words+=("$word")
    _tessaloop_last_raw=$raw
    _tessaloop_open_quote=$quote
}

# Sets _tessaloop_quoted to text as it is typed after the opening quote
# given, or with none: the shell takes it back as text, expanding nothing.
_tessaloop_quote()
{
    local text=$1
    case $2 in
        \') _tessaloop_quoted=${text//\'/\'\\\'\'} ;;
        \")
            text=${text//\\/\\\\}
            text=${text//\$/\\\$}
            text=${text//\`/\\\`}
            text=${text//\"/\\\"}
            # "\!" keeps its backslash: "!" goes between single quotes.
            _tessaloop_quoted=${text//!/\"\'!\'\"}
            ;;
        *) printf -v _tessaloop_quoted %q "$text" ;;
    esac
}

# Sets _tessaloop_found to the names starting with path (a path as the
# shell will pass it), each as typed and folders with a "/" after them:
# $2 "folders" for folders only, "mp3" for MP3 files (any case of ".mp3")
# and folders, or any file when none of those is there.
_tessaloop_names()
{
    local path=$1 kind=$2 searched=$1 typedHome= home= flags=$- option name shown
    local -a names mp3s folders others wasSet=() wasUnset=()
    # A leading "~" or "~user" as the shell expands it; only a plain user
    # name goes to the shell's tilde expansion.
    if [[ $_tessaloop_tilde == 1 && $path == \~* ]]; then
        typedHome=${path%%/*}
        if [[ $typedHome == \~ ]]; then
            home=$HOME
        elif [[ ${typedHome#\~} =~ ^[A-Za-z0-9._][A-Za-z0-9._-]*$ ]]; then
            eval "home=$typedHome"
        fi
        [[ -n $home && $home != \~* ]] && searched=$home${path#"$typedHome"} || typedHome=
    fi
    # The user's glob options are put back afterwards.
    for option in nullglob dotglob failglob nocaseglob; do
        shopt -q "$option" && wasSet+=("$option") || wasUnset+=("$option")
    done
    shopt -s nullglob dotglob
    shopt -u failglob nocaseglob
    set +f
    names=("$searched"*)
    ((${#wasSet[@]})) && shopt -s "${wasSet[@]}"
    ((${#wasUnset[@]})) && shopt -u "${wasUnset[@]}"
    [[ $flags == *f* ]] && set -f

    for name in "${names[@]}"; do
        shown=$name
        [[ -n $typedHome ]] && shown=$typedHome${name#"$home"}
        if [[ -d $name ]]; then
            folders+=("$shown/")
        elif [[ $name == *.[mM][pP]3 ]]; then
            mp3s+=("$shown")
        else
            others+=("$shown")
        fi
    done
    case $kind in
        folders) _tessaloop_found=("${folders[@]}") ;;
        *)
            _tessaloop_found=("${folders[@]}" "${mp3s[@]}")
            ((${#_tessaloop_found[@]})) || _tessaloop_found=("${others[@]}")
            ;;
    esac
}

# Succeeds when the word before the last of _tessaloop_words is "--" and
# no option's value: "--output --" names a folder.
_tessaloop_options_ended()
{
    local i
    for ((i = 1; i < ${#_tessaloop_words[@]} - 1; i++)); do
        case ${_tessaloop_words[i]} in
            --) return 0 ;;
            --bitrate | --output) i=$((i + 1)) ;;
        esac
    done
    return 1
}

# Sets _tessaloop_found to the given words that start with value, each
# after prefix.
_tessaloop_values()
{
    local prefix=$1 value=$2 word
    shift 2
    _tessaloop_found=()
    for word; do
        [[ $word == "$value"* ]] && _tessaloop_found+=("$prefix$word")
    done
}

_tessaloop()
{
    # The words of the line up to the cursor; $2 is the end of the last
    # word that bash replaces with an answer (after a "=" or ":" that
    # COMP_WORDBREAKS holds, or after an opening quote), so what comes
    # before it stays as typed.
    local typedEnd=$2 _tessaloop_last_raw _tessaloop_open_quote _tessaloop_quoted
    local -a _tessaloop_words _tessaloop_found
    _tessaloop_split "${COMP_LINE:0:COMP_POINT}"
    local words=("${_tessaloop_words[@]}") raw=$_tessaloop_last_raw
    local cur=${words[-1]} prev=
    ((${#words[@]} > 1)) && prev=${words[-2]}
    COMPREPLY=()
    [[ $raw == *"$typedEnd" ]] || return 0
    _tessaloop_split "${raw:0:${#raw}-${#typedEnd}}"
    local kept=${_tessaloop_words[-1]}
    # An unquoted "~" at the start is the shell's.
    local _tessaloop_tilde=0
    [[ $raw == \~* ]] && _tessaloop_tilde=1

    # Answers are whole words: prefix and a name or value.
    local paths=1 prefix= bitrates=(8 16 24 32 40 48 56 64 80 96 112 128 144 160 192 224 256 320 same)
    _tessaloop_words=("${words[@]}")
    if _tessaloop_options_ended; then
        _tessaloop_names "$cur" mp3
    elif [[ $cur == --output=* ]]; then
        prefix=--output=
        _tessaloop_names "${cur#--output=}" folders
    elif [[ $prev == --output ]]; then
        _tessaloop_names "$cur" folders
    elif [[ $cur == --bitrate=* ]]; then
        paths=0
        _tessaloop_values --bitrate= "${cur#--bitrate=}" "${bitrates[@]}"
    elif [[ $prev == --bitrate ]]; then
        paths=0
        _tessaloop_values '' "$cur" "${bitrates[@]}"
    elif [[ $prev == --jobs || $cur == --jobs=* ]]; then
        # A number of encoders: nothing to offer.
        paths=0
    elif [[ $cur == --level=* ]]; then
        # The default first, then the usual loudness targets.
        paths=0
        compopt -o nosort 2>/dev/null
        _tessaloop_values --level= "${cur#--level=}" -16 -14 -18 -20 -23 -24
    elif [[ $cur == -* ]]; then
        paths=0
        _tessaloop_values '' "$cur" --join --list --null --quiet --bitrate --output --beside-first \
            --no-chapters --level --level= --jobs -h --help --help-all -v --version
    else
        _tessaloop_names "$cur" mp3
    fi

    # A reply is what bash puts in place of the end of the word that it
    # replaces: a path, which bash quotes itself (and marks a folder's with
    # "/", after the closing quote in a quoted word); or more, quoted here.
    local answer reply whole=0
    ((paths)) && [[ $kept == "$prefix" ]] && whole=1
    for answer in "${_tessaloop_found[@]}"; do
        answer=$prefix$answer
        [[ $answer == "$kept"* ]] || continue
        reply=${answer#"$kept"}
        if ((whole)); then
            reply=${reply%/}
        elif ((paths)); then
            _tessaloop_quote "$reply" "$_tessaloop_open_quote"
            reply=$_tessaloop_quoted
        fi
        COMPREPLY+=("$reply")
    done
    ((whole)) && compopt -o filenames 2>/dev/null
    # A folder or "--level=" waits for more.
    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *[/=] ]] && compopt -o nospace 2>/dev/null
    return 0
}

complete -F _tessaloop tessaloop
