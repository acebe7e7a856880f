#!/usr/bin/env bash
# Builds and runs every benchmark of bench/ (Google Benchmark), one core, in a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(bash tools/build-jobs.sh)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for b in build/bench/bench_*; do
  echo "== $(basename "$b")"
  taskset -c 0 "$b" "$@"
done
