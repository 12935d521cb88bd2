#!/usr/bin/env python3
"""Serves a folder on the loopback address only, with the page's MIME types and gzip.
    web-serve.py DIR [PORT]     (PORT: $GROUNDWORK_PORT, else 8080; 0 picks a free one)
Prints "serving http://127.0.0.1:PORT/" once listening. Only files inside DIR are served."""
import gzip, http.server, os, socketserver, sys, urllib.parse

ROOT = os.path.realpath(sys.argv[1])
PORT = int(sys.argv[2] if len(sys.argv) > 2 else os.environ.get("GROUNDWORK_PORT", "8080"))
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".json": "application/json",
         ".png": "image/png", ".svg": "image/svg+xml", ".css": "text/css; charset=utf-8"}
COMPRESSIBLE = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".svg", ".css"}
zipped = {}   # path -> (mtime, gzip bytes)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.do_GET(body=False)

    def do_GET(self, body=True):
        rel = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/") or "index.html"
        path = os.path.realpath(os.path.join(ROOT, rel))
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not path.startswith(ROOT + os.sep) or not os.path.isfile(path):
            return self.reply(404, b"not found\n", "text/plain; charset=utf-8", body)
        ext = os.path.splitext(path)[1]
        with open(path, "rb") as f:
            data = f.read()
        encoding = None
        if ext in COMPRESSIBLE and "gzip" in self.headers.get("Accept-Encoding", ""):
            mtime = os.path.getmtime(path)
            if zipped.get(path, (None,))[0] != mtime:
                zipped[path] = (mtime, gzip.compress(data, 6))
            data, encoding = zipped[path][1], "gzip"
        self.reply(200, data, TYPES.get(ext, "application/octet-stream"), body, encoding)

    def reply(self, code, data, ctype, body, encoding=None):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if encoding:
            self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        if body:
            self.wfile.write(data)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A browser that drops its connection (a closed tab) is no fault of the server's.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


with Server(("127.0.0.1", PORT), Handler) as server:
    print("serving http://127.0.0.1:%d/ (Ctrl-C stops)" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
