#!/usr/bin/env bash
# Sets up a fresh machine and plays: installs the packages, builds the release
# preset and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DFS_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target fortune-stride
exec build/release/fortune-stride "$@"
