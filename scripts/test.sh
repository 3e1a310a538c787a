#!/usr/bin/env bash
# Sets up a fresh machine and runs the whole test suite: installs the packages,
# builds the ci preset (debug without debug info, the quickest to build; or the
# preset named, e.g. `scripts/test.sh debug` or `scripts/test.sh asan`) and
# runs every test with CTest; then fuzzes each reader of outside input for 10 s
# and soaks the game for a minute, both under ASan and UBSan on the fuzz
# preset's build (one sanitizer build serves both).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
scripts/fuzz.sh 10
scripts/soak.sh 1 fuzz
