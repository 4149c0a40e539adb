#!/bin/sh
# install-tree-check.sh BUILD_DIR VERSION: installs the build into a scratch folder as
# `cmake --install` does for a user and checks what a user gets: both programs, which run
# from bin/ and tell the project's version; the manual page of the command line; bash
# completions that offer every option the command line lists in its --help; the desktop
# entry, whose StartupWMClass is the window's class; the icons at their true sizes.
set -u
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root/install.log" 2>&1; then
    cat "$root/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
usr=$root/usr

# The programs, from bin/.
for program in tablewright tablewright-gui; do
    [ -x "$usr/bin/$program" ] || fail "bin/$program is missing"
done
said=$("$usr/bin/tablewright" --version 2>&1)
[ "$said" = "tablewright $version" ] || fail "tablewright --version says \"$said\""
said=$(QT_QPA_PLATFORM=offscreen "$usr/bin/tablewright-gui" --version 2>/dev/null)
[ "$said" = "Tablewright $version" ] || fail "tablewright-gui --version says \"$said\""
# The installed command line converts: it finds its resources beside itself.
sample=$(dirname "$0")/../../tests/data/three-pages.pdf
if ! "$usr/bin/tablewright" --quiet -o "$root/out.xlsx" "$sample" >"$root/convert.log" 2>&1; then
    cat "$root/convert.log"
    fail "the installed tablewright does not convert"
fi

# The manual page.
page=$usr/share/man/man1/tablewright.1
if [ -f "$page" ]; then
    grep -q '^\.TH TABLEWRIGHT 1 .*'"$version" "$page" || fail "the manual page has no title"
    grep -q 'page\\-time\\-limit' "$page" || fail "the manual page lacks the options"
else
    fail "share/man/man1/tablewright.1 is missing"
fi

# The completions know every option of --help.
completions=$usr/share/bash-completion/completions
for program in tablewright tablewright-gui; do
    [ -f "$completions/$program" ] || fail "the completion of $program is missing"
done
complete_words() {
    # What the completion offers for the command line "$@" (the last word being typed).
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tablewright
        printf "%s\n" "${COMPREPLY[@]}"' sh "$completions/tablewright" "$@"
}
offered=$(complete_words "$usr/bin/tablewright" -- | tr '\n' ' ')
for option in $("$usr/bin/tablewright" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    case " $offered " in
    *" $option "*) ;;
    *) fail "the completion does not offer $option" ;;
    esac
done
offered=$(complete_words "$usr/bin/tablewright" --she)
[ "$offered" = "--sheets" ] || fail "the completion offers \"$offered\" for --she"
offered=$(complete_words "$usr/bin/tablewright" --sheets r)
[ "$offered" = "rows" ] || fail "the completion offers \"$offered\" for --sheets r"

# The desktop entry names the window's class (the application name the window sets).
entry=$usr/share/applications/tablewright.desktop
grep -qx 'StartupWMClass=Tablewright' "$entry" || fail "the desktop entry lacks StartupWMClass"
grep -qx 'Exec=tablewright-gui %F' "$entry" || fail "the desktop entry does not pass files"

# Each icon is as large as the folder it is in says.
size_of() {
    # A PNG's width and height: bytes 16 to 23, big-endian.
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}
for side in 16 32 48 64 128 256 512; do
    icon=$usr/share/icons/hicolor/${side}x$side/apps/tablewright.png
    if [ -f "$icon" ]; then
        [ "$(size_of "$icon")" = "${side}x$side" ] || fail "$icon is $(size_of "$icon")"
    else
        fail "the ${side}x$side icon is missing"
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "the installed tree is complete"
