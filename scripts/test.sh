#!/usr/bin/env bash
# Builds Tablewright and runs every test: the normal build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the converter's and the file queue's
# tests under ThreadSanitizer. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# run_suite DIR "CTEST-ARGS" [CMAKE-ARGS...] [-- TARGETS...]
run_suite() {
    local dir=$1 ctest_args=$2
    shift 2
    local cmake_args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    cmake -S . -B "$dir" -G Ninja "${cmake_args[@]}" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
    else
        cmake --build "$dir" -j "$jobs"
    fi
    # shellcheck disable=SC2086
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" $ctest_args
}

echo "== Tests (RelWithDebInfo) =="
run_suite build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== Tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
run_suite build-sanitize "" -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON
echo "== Converter and queue tests (ThreadSanitizer) =="
run_suite build-tsan "-R ^(engine_tests|app_tests)$" -DCMAKE_BUILD_TYPE=Debug -DTW_TSAN=ON \
    -- engine_tests app_tests
