#!/usr/bin/env bash
# Builds everything and runs every test. Used by CI (.ci/run) and by developers.
# CI (CI=true) and SPINSIGHT_ASAN=1 also build the sanitizer tree (build-asan) and run the whole
# suite there, fuzz targets and reliability drivers included; a developer's default run skips it.
# CI and SPINSIGHT_WEB=1 then build the browser build and run its tests in headless Chromium.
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
if [ "${CI:-}" = "true" ] || [ "${SPINSIGHT_ASAN:-}" = "1" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
fi
if [ "${CI:-}" = "true" ] || [ "${SPINSIGHT_WEB:-}" = "1" ]; then
  bash tools/web/test.sh
fi
