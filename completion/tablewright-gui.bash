# Bash completion for tablewright-gui, the desktop window: its options and PDF files.
_tablewright_gui()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
    --scale)
        mapfile -t COMPREPLY < <(compgen -W '1 1.25 1.5 2' -- "$cur")
        return
        ;;
    --screenshots)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--scale --help --version --screenshots
            --controls-demo' -- "$cur")
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.@(pdf|PDF)' -- "$cur")
}
shopt -s extglob
complete -F _tablewright_gui tablewright-gui
