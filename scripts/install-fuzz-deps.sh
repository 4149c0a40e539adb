#!/usr/bin/env bash
# Installs what the fuzz build needs besides scripts/install-deps.sh: clang 14 and its
# runtime libraries (libFuzzer, the sanitizers). Only developers who run the fuzzers need
# it; the normal build and its tests (which replay the fuzz corpus) do not.
# Does nothing when all of them are present. Runs as root, or through sudo.
set -euo pipefail
# shellcheck source=lib/install-packages.sh
source "$(dirname "$0")/lib/install-packages.sh"

packages=(clang-14 libclang-rt-14-dev)

install_missing "${packages[@]}"
