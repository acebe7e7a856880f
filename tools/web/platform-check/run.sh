#!/bin/bash
# Builds check.cpp with the platform's browser sources, serves it with serve.py and runs it in
# headless chromium: fetch's outcomes, progress kept across browser sessions, and a storage
# that is missing or refuses writes. Prints each check and exits non-zero when one fails.
# Needs the web dependencies' prefix (tools/web/build-deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
prefix=${SPINSIGHT_WEB_PREFIX:-$HOME/.cache/spinsight-web/prefix-emscripten-3.1.6}
out=${1:-$repo/build-web/platform-check}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$out/site" "$out/include"
# Debian's headers hold nlohmann beside the host's libc; only nlohmann may be seen.
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"
p="$repo/engine/platform"
em++ -std=c++20 -O1 -Wall -Wextra -Werror -I"$repo" -I"$prefix/include" -I"$out/include" \
  "$here/check.cpp" "$p/http_client_web.cpp" "$p/http_response.cpp" "$p/log.cpp" \
  "$p/prefs_store.cpp" "$p/sqlite_file.cpp" "$p/sqlite_file_writer.cpp" "$p/persist_web.cpp" \
  "$p/data_folder.cpp" "$prefix/lib/libsqlite3.a" --pre-js "$repo/web/storage.js" -lidbfs.js \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -o "$out/site/check.js"
cp "$here/index.html" "$out/site/"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$out/site" && exec python3 "$here/serve.py" "$port") &
server=$!
profile=$(mktemp -d)
trap 'kill $server; rm -rf "$profile"' EXIT
sleep 1

# One browser session on `query`; its console's "check:" and "storage:" lines.
session() {
  timeout "${2:-20}" chromium --headless=new --no-sandbox --disable-gpu \
    --user-data-dir="$profile" --enable-logging=stderr --v=0 \
    "http://127.0.0.1:$port/index.html?$1" 2>&1 |
    grep -a 'CONSOLE' | sed -e 's/^[^"]*"//' -e 's/", source: .*//' | grep -E '^(check|storage):' || true
}

failed=0
expect() {  # expect NAME PATTERN TEXT
  if grep -qE -- "$2" <<<"$3"; then echo "ok   $1"; else echo "FAIL $1 (wanted /$2/)"; failed=1; fi
}
count() { grep -cE -- "$1" <<<"$2" || true; }

first=$(session http 30)
echo "$first"
expect "a fresh profile starts on defaults" '^check: prefs runs=0$' "$first"
expect "success" '^check: http ok error=none status=200 bytes=5 ' "$first"
expect "404" '^check: http missing error=http status status=404 ' "$first"
expect "redirect gives the final address" '^check: http redirect error=none status=200 .*url=http://127.0.0.1:[0-9]+/ok.txt ' "$first"
expect "too large (declared)" '^check: http too-large-declared error=too large .*bytes=0 ' "$first"
expect "too large (chunked)" '^check: http too-large-chunked error=too large .*bytes=0 ' "$first"
expect "total timeout" '^check: http timeout-total error=timeout ' "$first"
expect "low-speed timeout" '^check: http timeout-low-speed error=timeout ' "$first"
expect "non-http address" "^check: http not-http error=bad address .*text=refused an address with scheme 'ftp'" "$first"
expect "refused connection" '^check: http refused error=network ' "$first"
expect "unknown name" '^check: http no-such-name error=network ' "$first"
expect "done" '^check: done$' "$first"

second=$(session "" 10)
expect "progress survives a new session" '^check: prefs runs=1$' "$second"

blocked=$(session noidb 10)
echo "$blocked"
expect "no IndexedDB: defaults" '^check: prefs runs=0$' "$blocked"
[ "$(count '^storage:' "$blocked")" = 1 ] && echo "ok   no IndexedDB: one line" ||
  { echo "FAIL no IndexedDB: one line"; failed=1; }
expect "no IndexedDB: the line" '^storage: cannot open the saved progress in IndexedDB \(.*\); this session runs on defaults in memory$' "$blocked"

for fault in quota abort; do
  full=$(session "$fault" 12)
  echo "$full"
  runs=$(sed -n 's/^check: prefs runs=\([0-9]*\)$/\1/p' <<<"$full")
  expect "$fault: the store reads what was kept" '^check: prefs runs=[1-9]' "$full"
  [ "$(count '^storage: cannot save' "$full")" = 1 ] && echo "ok   $fault: said once" ||
    { echo "FAIL $fault: said once"; failed=1; }
  expect "$fault: saved once it passes" '^storage: /persist saved to IndexedDB again; the changes that waited are saved$' "$full"
  after=$(session "" 10)
  expect "$fault: what waited was kept" "^check: prefs runs=$((${runs:-0} + 1))\$" "$after"
done
exit $failed
