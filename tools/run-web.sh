#!/usr/bin/env bash
# Builds the browser build and serves it on this machine only; prints the address to open.
#   bash tools/run-web.sh [PORT]     (PORT 0 or none: a free one)
#   SPINSIGHT_WEB_NO_BUILD=1         serve build-web/web as it is
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${SPINSIGHT_WEB_NO_BUILD:-0}" = 1 ]; then
  dir="$root/build-web/web"
else
  dir=$(bash "$root/tools/web/build.sh" | tail -n 1)
fi
[ -f "$dir/index.html" ] || { echo "no page in $dir: run tools/web/build.sh" >&2; exit 1; }
exec python3 - "$dir" "${1:-0}" <<'PY'
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        # Each load gets the files as built now, never a cached older copy.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])),
                                         functools.partial(Handler, directory=sys.argv[1]))
print("Spinsight in the browser: http://127.0.0.1:%d/" % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
