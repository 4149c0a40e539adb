#!/usr/bin/env bash
# Installs every Debian package Tablewright needs to build, test and run.
# Does nothing when all of them are present. Runs as root, or through sudo.
set -euo pipefail
# shellcheck source=lib/install-packages.sh
source "$(dirname "$0")/lib/install-packages.sh"

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev
    libpoppler-private-dev libpoppler-dev poppler-data poppler-utils
    libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
    libharfbuzz-dev libfreetype-dev libjpeg-dev
    libminizip-dev zlib1g-dev libpugixml-dev libboost-dev
    libfontconfig-dev libpng-dev libfribidi-dev
    qt6-base-dev xvfb xauth
    qpdf python3-openpyxl
    pybind11-dev python3-pybind11 python3-dev python3-pandas
    libreoffice-calc-nogui
    fonts-dejavu-core
    fonts-wqy-zenhei
)

install_missing "${packages[@]}"
