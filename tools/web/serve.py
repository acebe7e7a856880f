"""A loopback file server for the browser build: .wasm as application/wasm, no caching, and a
record of every file served with its size raw and gzipped (what a host compressing its
answers would send).

    python3 tools/web/serve.py [DIR] [--port N]     # prints the address, serves until ^C

In a test: `with Server(dir) as s: s.url` and `s.served` ({path: (raw bytes, gzip bytes)}); a
test with answers of its own passes a subclass of Handler.
"""

import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".script": "text/plain; charset=utf-8",
    ".png": "image/png",
}


def gzip_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), compresslevel=9, mtime=0))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        super().do_GET()
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            self.server.record(os.path.relpath(path, self.directory))

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


class _HTTPServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, handler, root, verbose):
        super().__init__(address, handler)
        self.root, self.verbose = root, verbose
        self.served = {}
        self._lock = threading.Lock()

    def record(self, relpath):
        with self._lock:
            if relpath in self.served:
                return
        full = os.path.join(self.root, relpath)
        sizes = (os.path.getsize(full), gzip_size(full))
        with self._lock:
            self.served[relpath] = sizes


class Server:
    def __init__(self, root, port=0, verbose=False, handler=Handler):
        root = os.path.abspath(root)
        make = lambda *a, **k: handler(*a, directory=root, **k)  # noqa: E731
        self._httpd = _HTTPServer(("127.0.0.1", port), make, root, verbose)
        self.url = f"http://127.0.0.1:{self._httpd.server_address[1]}/"
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    @property
    def served(self):
        return dict(self._httpd.served)

    def reset(self):
        self._httpd.served.clear()

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default="build-web/web")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        sys.exit(f"{args.root}: no such folder (build first: bash tools/web/build.sh)")
    server = Server(args.root, args.port, verbose=True)
    print(server.url, flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.close()


if __name__ == "__main__":
    main()
