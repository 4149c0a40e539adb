#!/usr/bin/env bash
# Compares what two builds of number recognition decide on many cell texts: builds
# bench/number_dump.cpp against each build's analysis and foundation libraries, runs both on
# the same generated texts (bench/number_texts.py) and reports the first differing lines.
# For a change that must not alter any result; not part of CI.
#
#   bench/number_diff.sh BEFORE_BUILD AFTER_BUILD [COUNT] [SEED]
# e.g. bench/number_diff.sh /tmp/build-before build-speedA 200000
# BUILD is a build folder of this tree (or of a copy of it) with analysis built; the public
# header of KSExcelNumber must be the same in both. Default: 100000 texts, seed 1.
set -euo pipefail
[ $# -ge 2 ] || { sed -n 2,10p "$0"; exit 2; }
here="$(cd "$(dirname "$0")/.." && pwd)"
before="$(cd "$1" && pwd)"
after="$(cd "$2" && pwd)"
count="${3:-100000}"
seed="${4:-1}"
work="$(mktemp -d)"
# shellcheck source=bench/compare_dumps.sh
source "$here/bench/compare_dumps.sh"
trap 'rm -rf "$work"' EXIT

for side in before after; do
    build="${!side}"
    g++ -std=c++17 -O2 -I"$here/KSFoundation/include" -I"$here/analysis/include" \
        "$here/bench/number_dump.cpp" "$build/analysis/libanalysis.a" \
        "$build/KSFoundation/libKSFoundation.a" -lpthread -o "$work/dump-$side"
done
/usr/bin/python3 "$here/bench/number_texts.py" "$count" "$seed" >"$work/texts"
"$work/dump-before" <"$work/texts" >"$work/before.out"
"$work/dump-after" <"$work/texts" >"$work/after.out"
report_dump_difference "$count texts" "$work/before.out" "$work/after.out"
