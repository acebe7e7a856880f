#!/usr/bin/env bash
# Runs the fuzz targets of the sanitizer build, each for SECONDS (default 60):
#   bash tools/fuzz/run.sh [SECONDS [TARGET...]]      (targets: the folders of tests/fuzz/)
# Build them first: cmake --preset asan && cmake --build --preset asan
# Each target grows its own corpus in <build>/tests/fuzz/<target>/corpus, starting from the
# committed seeds in tests/fuzz/<target>/corpus, after replaying the inputs of past faults in
# tests/fuzz/<target>/regressions; a crash, hang or leak is kept there as
# crash-*, timeout-*, leak-* or oom-* and the run fails. Replay one with
#   <build>/tests/fuzz/fuzz_<target> FILE
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${SPINSIGHT_BUILD:-$root/build-asan}"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/tests/fuzz/*/; do targets+=("$(basename "$dir")"); done
fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=()
for target in "${targets[@]}"; do
  program="$build/tests/fuzz/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "$program is missing: build the asan preset first" >&2
    exit 2
  fi
  work="$build/tests/fuzz/$target"
  mkdir -p "$work/corpus"
  # Inputs that once broke the game are replayed on their own: kept out of the corpus, their
  # size does not set the length of every mutated input.
  regressions=("$root/tests/fuzz/$target/regressions/"*)
  if [ -e "${regressions[0]}" ] && ! "$program" "${regressions[@]}" >"$work/regressions.log" 2>&1; then
    echo "fuzz $target: a regression input fails again; log $work/regressions.log"
    failed+=("$target")
    continue
  fi
  # A slow input is a hang here: no target needs a second for one input.
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/" -print_final_stats=1 \
      "$work/corpus" "$root/tests/fuzz/$target/corpus" >"$work/last.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/last.log")
    echo "fuzz $target: ${seconds}s, ${runs:-?} inputs, corpus $(ls "$work/corpus" | wc -l), no finding"
  else
    echo "fuzz $target: FOUND a fault; log $work/last.log:"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written|.*runtime error|fuzz check failed)" \
      "$work/last.log" | head -20 || tail -30 "$work/last.log"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by ${failed[*]}" >&2
  exit 1
fi
