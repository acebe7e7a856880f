#!/usr/bin/env bash
# Builds the browser build: Debian's emscripten (tools/web/install-deps.sh), the libraries
# (tools/web/build-deps.sh, cached outside the checkout), then the game with Debian's emscripten into build-web/. Prints the folder to
# serve on its last line (tools/run-web.sh serves it).
#   BUILD_TYPE   Release (default) or Debug, RelWithDebInfo
#   JOBS         parallel compilers (default: what tools/build-jobs.sh says)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${JOBS:-$(bash "$root/tools/build-jobs.sh")}
# A newer node than Debian's finds Debian's acorn (used by emscripten's optimizer) only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

bash "$here/install-deps.sh"
prefix=$(JOBS=$jobs bash "$here/build-deps.sh" | tail -n 1)
build="$root/build-web"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
  -DCMAKE_PREFIX_PATH="$prefix" -DSPINSIGHT_WERROR=ON -DSPINSIGHT_TESTS=OFF -DSPINSIGHT_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target spinsight >&2
echo "$build/web"
