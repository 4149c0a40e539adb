#!/usr/bin/env bash
# Builds the converter's and the file queue's tests with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTW_TSAN=ON >/dev/null
cmake --build build-tsan -j "$(nproc)" --target engine_tests app_tests
ctest --test-dir build-tsan --output-on-failure -R '^(engine_tests|app_tests)$'
