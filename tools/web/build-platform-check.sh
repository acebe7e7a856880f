#!/usr/bin/env bash
# Builds the platform's browser pieces on their own (tests/web/platform/check.cpp with the
# store, HTTP and storage sources) into build-web/platform-check/, the page
# tests/web/test_platform.py serves. Needs Debian's emscripten and the libraries' prefix
# (tools/web/build-deps.sh, cached). Prints the folder on its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
prefix=$(bash "$root/tools/web/build-deps.sh" | tail -n 1)
fixture=$root/tests/web/platform
out=$root/build-web/platform-check
p=$root/engine/platform
mkdir -p "$out"
em++ -std=c++20 -O1 -Wall -Wextra -Werror -I"$root" -I"$prefix/include" \
  "$fixture/check.cpp" "$p/http_client_web.cpp" "$p/http_response.cpp" "$p/log.cpp" \
  "$p/prefs_store.cpp" "$p/sqlite_file.cpp" "$p/sqlite_file_writer.cpp" "$p/persist_web.cpp" \
  "$p/data_folder.cpp" "$prefix/lib/libsqlite3.a" --pre-js "$root/web/storage.js" -lidbfs.js \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -o "$out/check.js"
cp "$fixture/index.html" "$out/"
echo "$out"
