"""The answers check.cpp asks for, on 127.0.0.1:PORT, beside the page's files."""
import http.server
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/ok.txt":
            self.answer(200, b"hello", [("Content-Type", "text/plain")])
        elif path == "/big.bin":
            self.answer(200, b"x" * 5000)
        elif path == "/redirect":
            self.answer(302, b"", [("Location", "/ok.txt")])
        elif path == "/chunked":
            # No declared length: the cap must count what arrives.
            self.protocol_version = "HTTP/1.1"
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            for _ in range(10):
                self.wfile.write(b"190\r\n" + b"y" * 400 + b"\r\n")
                self.wfile.flush()
                time.sleep(0.05)
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/slow":
            # Headers, then nothing: both the total and the low-speed limit end it.
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(10)
        else:
            super().do_GET()

    def log_message(self, *args):
        pass


Handler.extensions_map[".wasm"] = "application/wasm"
server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
server.daemon_threads = True
server.serve_forever()
