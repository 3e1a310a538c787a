#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer under AddressSanitizer and
# UBSan: the script loader and its steps, the remote settings reader, the
# profile opened from random bytes, the house-ads list reader, the data string
# of the reminder that opened the game and the asset files. Builds the fuzz
# targets of the fuzz preset (clang; or of another preset that has them, such
# as ci), then runs every target for the given seconds (default 60) from its
# seed corpus in fuzz/corpus with its dictionary in fuzz/dict. New inputs go to
# build/<preset>/runs/<target>/corpus; an input that crashes is kept in
# build/<preset>/runs/<target>/crashes and the script fails.
#
#   scripts/fuzz.sh [seconds] [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
preset="${2:-fuzz}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target fuzzers

targets=(script settings profile house_ads reminder asset)
runs="build/$preset/runs"
for target in "${targets[@]}"; do
  mkdir -p "$runs/$target/corpus" "$runs/$target/crashes"
  options=(-max_total_time="$seconds" -dict="fuzz/dict/$target.dict" -artifact_prefix="$runs/$target/crashes/"
           -print_final_stats=1 -timeout=300 -rss_limit_mb=4096)
  # The program prints its dumps and log; only the fuzzer's own lines and reports matter here.
  [ "$target" = script ] && options+=(-close_fd_mask=3 -max_len=2048)
  log="$runs/$target/log"
  if ! "build/$preset/fuzz/${target}_fuzzer" "${options[@]}" "$runs/$target/corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target FAILED; the input is in $runs/$target/crashes/" >&2
    exit 1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz: $target clean, $executions executions in $seconds s"
done
