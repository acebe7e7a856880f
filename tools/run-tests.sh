#!/usr/bin/env bash
# Builds everything and runs every test. Used by CI (.ci/run) and by developers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
preset=default
[ "${CI:-}" = "true" ] && preset=ci
jobs=$(bash tools/build-jobs.sh)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$jobs"
bash tools/package/check-deb.sh "$preset"
