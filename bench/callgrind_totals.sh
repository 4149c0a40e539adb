#!/usr/bin/env bash
# Counts the instructions (valgrind --tool=callgrind) of whole conversions, file by file:
# a figure that, unlike time, does not follow the load of the machine. Prints one line per
# PDF and the total.
#
#   bench/callgrind_totals.sh TABLEWRIGHT [ARGS...] -- PDF...
# e.g. bench/callgrind_totals.sh build-speed/cli/tablewright --threads 1 -- ../shared/corpus/tabula/pdfs/*.pdf
# The output goes to a temporary folder; encrypted.pdf gets the corpus password.
set -euo pipefail
[ $# -ge 3 ] || { sed -n 2,9p "$0"; exit 2; }
tool="$1"
shift
args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    args+=("$1")
    shift
done
shift || true
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
total=0
for pdf in "$@"; do
    extra=()
    [ "$(basename "$pdf")" = encrypted.pdf ] && extra=(--password userpassword)
    rm -rf "$work/out" && mkdir "$work/out"
    count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
                "$tool" --quiet "${args[@]}" "${extra[@]}" -o "$work/out" "$pdf" 2>&1 |
            sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    printf '%15d  %s\n' "$count" "$(basename "$pdf")"
    total=$((total + count))
done
printf '%15d  total\n' "$total"
