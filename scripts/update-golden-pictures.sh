#!/usr/bin/env bash
# Stores what the game draws now as the golden pictures under tests/data/golden
# (do this on purpose, when a change to the look is meant): builds the debug
# preset (or the one named) and runs the golden-picture test in update mode.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j 6
FS_UPDATE_GOLDEN=1 ctest --preset "$preset" -R GoldenPictures --output-on-failure
git status --short tests/data/golden
