# Bash completion for tablewright, the command-line converter: its options (read from its
# --help, so that they follow the program), the values of the options that take a word from
# a list, and PDF files (or folders) everywhere else.
_tablewright()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
    --format)
        mapfile -t COMPREPLY < <(compgen -W 'xlsx csv txt' -- "$cur")
        return
        ;;
    --sheets)
        mapfile -t COMPREPLY < <(compgen -W 'per-page rows columns' -- "$cur")
        return
        ;;
    --style)
        mapfile -t COMPREPLY < <(compgen -W 'keep data uniform' -- "$cur")
        return
        ;;
    --thousands)
        mapfile -t COMPREPLY < <(compgen -W 'auto comma dot space apostrophe' -- "$cur")
        return
        ;;
    --overlap)
        mapfile -t COMPREPLY < <(compgen -W 'auto merge split' -- "$cur")
        return
        ;;
    -o | --output | --password-file)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --pages | --password | --threads | --page-time-limit)
        COMPREPLY=()
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        local options
        options=$("${COMP_WORDS[0]}" --help 2>/dev/null |
            grep -oE '(^|[[:space:][])--?[a-z][a-z-]*' | tr -d ' [' | sort -u)
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.@(pdf|PDF)' -- "$cur")
}
shopt -s extglob
complete -F _tablewright tablewright
