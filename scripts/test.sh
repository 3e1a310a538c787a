#!/usr/bin/env bash
# Sets up a fresh machine and runs the whole test suite: installs the packages,
# builds the ci preset (or the preset named, e.g. `scripts/test.sh debug`) and
# runs every test with CTest; then fuzzes each reader of outside input for 10 s
# and soaks the game for a minute. The ci preset is one clang build under ASan
# and UBSan without optimising that holds the tests, the fuzz targets and the
# soak, so the machine compiles the game once; a preset without the fuzz
# targets leaves fuzzing and the soak to the fuzz preset's build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
fuzzing=fuzz
grep -q '^FS_FUZZ:BOOL=ON' "build/$preset/CMakeCache.txt" && fuzzing="$preset"
scripts/fuzz.sh 10 "$fuzzing"
scripts/soak.sh 1 "$fuzzing"
