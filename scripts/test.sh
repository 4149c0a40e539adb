#!/usr/bin/env bash
# Builds Tablewright and runs every test: the normal build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== Tests (RelWithDebInfo) =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== Tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON
