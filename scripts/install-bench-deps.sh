#!/usr/bin/env bash
# Installs the Debian packages that generating the benchmark corpus needs
# (bench/corpus/make_corpus.py): groff with its PostScript and PDF drivers, Ghostscript's
# ps2pdf, headless Chromium, LibreOffice Calc, qpdf, poppler's pdftotext, openpyxl and fonts
# with Latin, Arabic and Hebrew glyphs. Does nothing when all of them are present.
# Runs as root, or through sudo.
set -euo pipefail
# shellcheck source=lib/install-packages.sh
source "$(dirname "$0")/lib/install-packages.sh"

packages=(
    groff ghostscript
    chromium
    libreoffice-calc-nogui
    qpdf poppler-utils
    python3 python3-openpyxl
    fonts-dejavu-core
)

install_missing "${packages[@]}"
