#!/usr/bin/env bash
# Renders the desktop window and its parts to PNG files, without a display:
#
#   scripts/screenshots.sh                     # builds in build/, writes build/screenshots/
#   BUILD_DIR=build-mine scripts/screenshots.sh
#   SCALE=1.5 scripts/screenshots.sh           # the window scaled, as on a larger screen
#
# The main window (tablewright-gui --screenshots): window-empty.png (the empty view),
# window-files.png (the bundled sample and a three-page test file queued, the first one
# selected and previewed), window-converted.png (after converting both),
# window-caption-menu.png, dialog-preferences.png, dialog-excel-settings.png,
# dialog-about.png and dialog-password.png. It runs on settings and an output folder of its
# own in a temporary folder: the user's are not touched.
#
# The controls' test window (tablewright-gui --controls-demo --screenshots): controls-demo.png,
# empty-view.png, caption-menu.png, format-list.png, button-states.png (every button set in
# each state) and images.png (every image file).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
scale=${SCALE:-1}

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target tablewright-gui
rm -rf "$build/screenshots"
export QT_QPA_PLATFORM=offscreen
"$build/app/gui/tablewright-gui" --scale "$scale" --screenshots "$build/screenshots" \
    samples/quarterly-report.pdf app/tests/data/three-pages.pdf
"$build/app/gui/tablewright-gui" --controls-demo --scale "$scale" \
    --screenshots "$build/screenshots"
