#!/usr/bin/env bash
# Builds the tablewright command-line tool and converts the bundled sample,
# samples/quarterly-report.pdf, into out/quarterly-report.xlsx.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tablewright
./build/cli/tablewright --version

# tablewright never overwrites a file (it would write "quarterly-report (2).xlsx"): the
# previous result goes first so that the name stays the same.
mkdir -p out
rm -f out/quarterly-report.xlsx
./build/cli/tablewright -o out/quarterly-report.xlsx samples/quarterly-report.pdf
echo "The workbook is at $(pwd)/out/quarterly-report.xlsx"
