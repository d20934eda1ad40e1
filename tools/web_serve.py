#!/usr/bin/python3
"""Serves the web build's release folder (tools/web_site.py) over http, as a static host set up for it
would: each file with its type, the precompressed .br or .gz copy to a browser that takes it, the files
named by their content cached for good and the rest checked again on every visit.

usage: web_serve.py SITE [--host ADDRESS] [--port N]
"""
import argparse
import functools
import http.server
import os
import re
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
         ".png": "image/png"}
# house-escape.<hash>.js: a new build is a new name.
VERSIONED = re.compile(r"\.[0-9a-f]{10}\.[a-z]+$")


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        kind = TYPES.get(os.path.splitext(path)[1])
        if kind is None or not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        body, encoding = path, None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if re.search(rf"\b{enc}\b", accepted) and os.path.isfile(path + ext):
                body, encoding = path + ext, enc
                break
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if VERSIONED.search(path)
                         else "no-cache")
        self.end_headers()
        return f

    def log_message(self, *args):
        if self.server.verbose:
            super().log_message(*args)


def server(site, host="127.0.0.1", port=0, verbose=False):
    httpd = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=site))
    httpd.verbose = verbose
    return httpd


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    a.add_argument("site")
    a.add_argument("--host", default="127.0.0.1")
    a.add_argument("--port", type=int, default=8080)
    args = a.parse_args()
    httpd = server(os.path.abspath(args.site), args.host, args.port, verbose=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
