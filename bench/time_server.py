#!/usr/bin/env python3
"""A time server for the measuring tools: answers every request with 200 and a Date header
from its clock, the machine's moved by --offset seconds. With --late, its date text names the
new second only that long after its clock's second began, as a server does that refreshes
the text once a second out of step with its clock (Debian's lighttpd serves a date up to
1.27 s behind its clock). It keeps every connection open for the client's next request. On
SIGTERM it writes the number of requests it answered to --count, and the number of
connections it accepted to --connections when given."""
import argparse
import email.utils
import http.server
import math
import signal
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=80)
    parser.add_argument("--offset", type=float, default=0)
    parser.add_argument("--late", type=float, default=0)
    parser.add_argument("--count", required=True)
    parser.add_argument("--connections")
    args = parser.parse_args()
    answered = accepted = 0

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_HEAD(self):
            nonlocal answered
            answered += 1
            second = math.floor(time.time() + args.offset - args.late)
            self.send_response_only(200)
            self.send_header("Date", email.utils.formatdate(second, usegmt=True))
            self.send_header("Content-Length", "0")
            self.end_headers()

        do_GET = do_HEAD

        def log_message(self, *unused):
            pass

    def stop(*unused):
        with open(args.count, "w") as f:
            f.write(f"{answered}\n")
        if args.connections:
            with open(args.connections, "w") as f:
                f.write(f"{accepted}\n")
        sys.exit(0)

    class Server(http.server.ThreadingHTTPServer):
        def process_request(self, request, client_address):
            nonlocal accepted
            accepted += 1
            super().process_request(request, client_address)

        def handle_error(self, request, client_address):
            pass  # a client killed mid-request is how every measurement ends

    signal.signal(signal.SIGTERM, stop)
    Server(("127.0.0.1", args.port), Handler).serve_forever()


if __name__ == "__main__":
    main()
