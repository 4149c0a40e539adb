#!/usr/bin/env bash
# Installs what the fuzz build needs besides scripts/install-deps.sh: clang 14 and its
# runtime libraries (libFuzzer, the sanitizers). Only developers who run the fuzzers need
# it; the normal build and its tests (which replay the fuzz corpus) do not.
# Does nothing when all of them are present. Runs as root, or through sudo.
set -euo pipefail

packages=(clang-14 libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
