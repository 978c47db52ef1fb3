#!/usr/bin/env python3
"""A time server for the measuring tools: answers every request with an HTTP/1.1 keep-alive
200, no body, and a Date header from its own clock, the machine's moved by --offset seconds.
With --lagging its date text is refreshed once a second at a moment that varies from second
to second (up to 0.4 s into it), as a server does that keeps the text in a cache it renews
from its event loop: the date it serves is then 0 to 1.4 s behind its clock, never ahead and
never going back. Appends one JSON line per request to --log: when the request had been read
("in"), the machine's time at which the date was formed ("at"), the date ("date") and when the
answer had been written ("out"), all on the machine's clock in seconds since 1970; and one per
connection accepted ("connection", when)."""
import argparse
import email.utils
import http.server
import json
import math
import random
import socket
import sys
import threading
import time

LAGGING_REFRESH = 0.4  # the latest moment into a second at which the cached text is renewed


def refresh_point(second, seed):
    """How far into its second the cached date text is renewed, the same for every request."""
    return random.Random(second * 1_000_003 + seed).uniform(0, LAGGING_REFRESH)


def served_second(clock, lagging, seed):
    """The second the Date names at the server's clock reading."""
    second = math.floor(clock)
    if lagging and clock - second < refresh_point(second, seed):
        second -= 1  # the text still holds the second before
    return second


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=80)
    parser.add_argument("--offset", type=float, default=0)
    parser.add_argument("--lagging", action="store_true")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    log = open(args.log, "a", buffering=1)
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            super().setup()
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            with lock:
                log.write(json.dumps({"connection": time.time()}) + "\n")

        def answer(self):
            read = time.time()
            at = time.time()
            date = email.utils.formatdate(served_second(at + args.offset, args.lagging, args.seed),
                                          usegmt=True)
            self.send_response_only(200)
            self.send_header("Date", date)
            self.send_header("Content-Length", "0")
            self.end_headers()  # the whole answer in one write
            out = time.time()
            with lock:
                log.write(json.dumps({"in": read, "at": at, "date": date, "out": out}) + "\n")

        do_HEAD = do_GET = answer

        def log_message(self, *unused):
            pass

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # a client killed mid-request is how every measurement ends

    sys.setswitchinterval(0.0005)  # a thread that wakes waits little for the interpreter
    Server(("127.0.0.1", args.port), Handler).serve_forever()


if __name__ == "__main__":
    main()
