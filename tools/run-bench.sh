#!/usr/bin/env bash
# Builds and runs every benchmark of bench/ (Google Benchmark), one core, in a release build,
# then times the level checker and the start to the first frame.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(bash tools/build-jobs.sh)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for b in build/bench/bench_*; do
  echo "== $(basename "$b")"
  taskset -c 0 "$b" "$@"
done
# The level checker on every level, one worker per core (goal: under 30 s on the development
# machine).
echo "== spinsight-levels"
start=$(date +%s.%N)
build/tools/level_checker/spinsight-levels >/dev/null
awk -v start="$start" -v end="$(date +%s.%N)" 'BEGIN { printf "all levels checked in %.1f s\n", end - start }'
# Start to the first frame and out again, in a window and headless, beside a minimal SDL
# program.
echo "== start"
bash tools/bench-start.sh
