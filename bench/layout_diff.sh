#!/usr/bin/env bash
# Compares what two builds of page layout decide on random pages: builds
# bench/layout_dump.cpp against each build's libraries, runs both with the same page count
# and seed, and reports the first differing lines. For a change that must not alter any
# result; not part of CI.
#
#   bench/layout_diff.sh BEFORE_BUILD AFTER_BUILD [PAGES] [SEED]
# e.g. bench/layout_diff.sh /tmp/build-before build-speedA 5000
# BUILD is a build folder of this tree (or of a copy of it) with analysis, pdfscan, plist
# and KSFoundation built (building tablewright builds them). Default: 3000 pages, seed 1.
set -euo pipefail
[ $# -ge 2 ] || { sed -n 2,10p "$0"; exit 2; }
here="$(cd "$(dirname "$0")/.." && pwd)"
before="$(cd "$1" && pwd)"
after="$(cd "$2" && pwd)"
pages="${3:-3000}"
seed="${4:-1}"
work="$(mktemp -d)"
# shellcheck source=bench/compare_dumps.sh
source "$here/bench/compare_dumps.sh"
trap 'rm -rf "$work"' EXIT

for side in before after; do
    build="${!side}"
    g++ -std=c++17 -O2 -I"$here/KSFoundation/include" -I"$here/analysis/include" \
        -I"$here/pdfscan/include" "$here/bench/layout_dump.cpp" \
        "$build/analysis/libanalysis.a" "$build/pdfscan/libpdfscan.a" \
        "$build/plist/libplist.a" "$build/KSFoundation/libKSFoundation.a" \
        $(pkg-config --libs poppler fontconfig pugixml) -lpthread -o "$work/dump-$side"
done
"$work/dump-before" "$pages" "$seed" >"$work/before.out"
"$work/dump-after" "$pages" "$seed" >"$work/after.out"
report_dump_difference "$pages pages" "$work/before.out" "$work/after.out"
