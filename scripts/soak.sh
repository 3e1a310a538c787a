#!/usr/bin/env bash
# Soaks the game: plays it headless for the given minutes (default 10) on
# random valid steps across every screen (clicks on whatever is active, holds
# and steers, clock jumps, profile writes, ad fills and closes), under the
# sanitizers of the asan preset (or the preset named). It fails when the game
# crashes, hangs, a sanitizer reports, a step stops the run, the profile fails
# its integrity check or memory grows.
#
#   scripts/soak.sh [minutes] [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-10}"
preset="${2:-asan}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target fortune-stride-soak

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export FS_AD_SETTINGS_URL=http://127.0.0.1:9/settings.json FS_HOUSE_ADS_URL=http://127.0.0.1:9/house-ads.json \
       FS_CONNECTIVITY_URL=http://127.0.0.1:9/
# A small quarantine, so that freed memory held back by AddressSanitizer does not read as growth.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:detect_leaks=1}"
# A hang is a run that outlives its minutes by far (one step has a budget of its own).
limit=$(awk "BEGIN { print int($minutes * 60 + 300) }")
timeout --signal=KILL "$limit" "build/$preset/soak/fortune-stride-soak" --minutes "$minutes" --data-dir "$data" ||
  { echo "soak: FAILED (exit $?)" >&2; exit 1; }
