#!/usr/bin/env bash
# Compares the cost of scanning PDFs (tablewright --dump-glyphs --count-only, which runs the
# page scanner, font identification and the text events over every page without printing
# the glyphs) with Poppler's own pdftotext -layout on the same files. Run by hand, on a quiet
# machine; prints wall-clock seconds per tool and their ratio.
#
#   bench/scan_bench.sh [TABLEWRIGHT] [ROUNDS] [PDF_OR_FOLDER...]
# Defaults: build-scan/cli/tablewright, 5 rounds, ../shared/corpus/tabula/{pdfs,extras}.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-$here/build-scan/cli/tablewright}"
rounds="${2:-5}"
shift $(( $# > 2 ? 2 : $# )) || true
inputs=("$@")
if [ ${#inputs[@]} -eq 0 ]; then
    inputs=("$here/../shared/corpus/tabula/pdfs" "$here/../shared/corpus/tabula/extras")
fi

files=()
for input in "${inputs[@]}"; do
    if [ -d "$input" ]; then
        while IFS= read -r f; do files+=("$f"); done < <(find "$input" -name '*.pdf' | sort)
    else
        files+=("$input")
    fi
done

password_for() {
    case "$(basename "$1")" in
        encrypted.pdf) echo userpassword ;;
        *) echo "" ;;
    esac
}

now() { date +%s.%N; }

run_scan() {
    local pw
    pw="$(password_for "$1")"
    if [ -n "$pw" ]; then
        "$tool" --dump-glyphs --count-only --password "$pw" "$1" >/dev/null 2>&1
    else
        "$tool" --dump-glyphs --count-only "$1" >/dev/null 2>&1
    fi
}

run_pdftotext() {
    local pw
    pw="$(password_for "$1")"
    if [ -n "$pw" ]; then
        pdftotext -q -layout -upw "$pw" "$1" /dev/null
    else
        pdftotext -q -layout "$1" /dev/null
    fi
}

total_scan=0
total_text=0
printf '%-50s %10s %10s %7s\n' file scan_s pdftotext_s ratio
for f in "${files[@]}"; do
    start=$(now)
    for ((r = 0; r < rounds; r++)); do run_scan "$f"; done
    scan=$(echo "$(now) - $start" | bc -l)
    start=$(now)
    for ((r = 0; r < rounds; r++)); do run_pdftotext "$f"; done
    text=$(echo "$(now) - $start" | bc -l)
    printf '%-50s %10.3f %10.3f %7.2f\n' "$(basename "$f" | cut -c1-50)" "$scan" "$text" \
        "$(echo "$scan / $text" | bc -l)"
    total_scan=$(echo "$total_scan + $scan" | bc -l)
    total_text=$(echo "$total_text + $text" | bc -l)
done
printf 'TOTAL %d files x %d rounds: scan %.3f s, pdftotext -layout %.3f s, ratio %.2f\n' \
    "${#files[@]}" "$rounds" "$total_scan" "$total_text" "$(echo "$total_scan / $total_text" | bc -l)"
