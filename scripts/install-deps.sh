#!/usr/bin/env bash
# Installs every Debian package Tablewright needs to build, test and run.
# Does nothing when all of them are present. Runs as root, or through sudo.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev
    libpoppler-private-dev libpoppler-dev poppler-data poppler-utils
    libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
    libharfbuzz-dev libfreetype-dev libjpeg-dev
    libminizip-dev zlib1g-dev libpugixml-dev libboost-dev
    libfontconfig-dev libpng-dev
    qt6-base-dev xvfb xauth
    qpdf python3-openpyxl
    libreoffice-calc-nogui
    fonts-dejavu-core
    fonts-wqy-zenhei
)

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
