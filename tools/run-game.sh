#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(bash tools/build-jobs.sh)" --target spinsight
exec ./build/app/spinsight "$@"
