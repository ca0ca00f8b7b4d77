#!/usr/bin/python3
"""A local HTTP server for the tests: serves --root on a free port of
127.0.0.1, printed as "PORT <n>" on the first line of standard output.
A path below /status/NNN/ is answered with status NNN and a short error page,
as a server that fails would answer. A path below /slow/MS/ is the file of
the rest of the path, its headers sent at once and then 1024 bytes every MS
milliseconds, as a slow server sends. A path below /redirect/N/ is sent on
to /redirect/N-1/ and at 0 to the rest of the path, as a server redirecting
in circles would be for a client that follows on; /location/ sends the
client on to the address written (percent-encoded) after it. A path below
/endless/MIB/ is answered with a body of no announced length that goes on
until the client hangs up, as a broken or hostile server sends; the server
gives up by itself after MIB mebibytes."""
import argparse
import functools
import http.server
import re
import sys
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        slow = re.match(r"^/slow/(\d+)(/.*)$", self.path)
        if slow:
            return self.send_slowly(int(slow.group(1)) / 1000.0, slow.group(2))
        endless = re.match(r"^/endless/(\d+)/", self.path)
        if endless:
            return self.send_without_end(int(endless.group(1)))
        hops = re.match(r"^/redirect/(\d+)(/.*)$", self.path)
        if hops:
            left = int(hops.group(1))
            return self.send_on(hops.group(2) if left == 0 else "/redirect/%d%s" % (left - 1, hops.group(2)))
        if self.path.startswith("/location/"):
            return self.send_on(urllib.parse.unquote(self.path[len("/location/"):]))
        match = re.match(r"^/status/(\d{3})/", self.path)
        if not match:
            return super().do_GET()
        body = ("<html><body>error %s</body></html>" % match.group(1)).encode()
        self.send_response(int(match.group(1)))
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_on(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_slowly(self, pause, path):
        with open(self.translate_path(path), "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.flush()
        for start in range(0, len(body), 1024):
            time.sleep(pause)
            self.wfile.write(body[start:start + 1024])
            self.wfile.flush()

    def send_without_end(self, mebibytes):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        block = b"L" * 65536
        try:
            for _ in range(mebibytes * 16):
                self.wfile.write(block)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    finally:
        server.server_close()


if __name__ == "__main__":
    sys.exit(main())
