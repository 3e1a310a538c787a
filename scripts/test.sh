#!/usr/bin/env bash
# Sets up a fresh machine and runs the whole test suite: installs the packages,
# builds the debug preset (or the one named, e.g. `scripts/test.sh asan`) and
# runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
