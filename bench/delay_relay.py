#!/usr/bin/env python3
"""A TCP relay that stands for a network path between a client and a server on loopback:
listens on --port, forwards every connection to --to, and holds back each chunk it reads for
the direction's delay (--up toward the server, --down toward the client, in ms), plus uniform
jitter of +-J ms (--jitter) and, with --tail M, an exponential tail of mean M ms. A chunk is
never delivered before the one read before it in the same direction (it leaves at the later
of its own time and the last delivery), so each direction's bytes keep their order; both
directions of one connection are timed apart, and connections stay open for as many
requests as the client makes.

With --log it appends one JSON line per HTTP exchange it relays: the connection's number,
when the request's first byte came in from the client ("sent") and when the answer's last
byte went out to it ("answered"), on the machine's clock in seconds since 1970, and the
answer's Date header. On loopback these are the client's own send and receive up to the
loopback's few microseconds."""
import argparse
import itertools
import json
import queue
import random
import re
import socket
import sys
import threading
import time

DATE = re.compile(rb"\r\nDate: ([^\r\n]*)", re.IGNORECASE)
HEADER_END = b"\r\n\r\n"
LOG_LOCK = threading.Lock()


class Link:
    """The delay one direction adds to a chunk, in seconds."""

    def __init__(self, delay_ms, jitter_ms, tail_ms, rng):
        self.delay, self.jitter, self.tail = delay_ms / 1e3, jitter_ms / 1e3, tail_ms / 1e3
        self.rng = rng
        self.lock = threading.Lock()

    def none(self):
        return not (self.delay or self.jitter or self.tail)

    def sample(self):
        with self.lock:
            extra = self.rng.uniform(-self.jitter, self.jitter) if self.jitter else 0.0
            if self.tail:
                extra += self.rng.expovariate(1 / self.tail)
        return max(0.0, self.delay + extra)


class Exchanges:
    """The HTTP exchanges of one connection: requests as they come in, answers as they go
    out, paired in order. Requests and answers carry no body (HEAD, and Content-Length: 0)."""

    def __init__(self, number, log):
        self.number, self.log = number, log
        self.requests, self.request_start, self.started = b"", None, []
        self.answers = b""
        self.lock = threading.Lock()

    def request_bytes(self, chunk, at):
        with self.lock:
            if not self.requests:
                self.request_start = at
            self.requests += chunk
            while HEADER_END in self.requests:
                self.requests = self.requests.split(HEADER_END, 1)[1]
                self.started.append(self.request_start)
                self.request_start = at

    def answer_bytes(self, chunk, at):
        with self.lock:
            self.answers += chunk
            while HEADER_END in self.answers:
                head, self.answers = self.answers.split(HEADER_END, 1)
                sent = self.started.pop(0) if self.started else None
                date = DATE.search(b"\r\n" + head)
                if self.log:
                    with LOG_LOCK:
                        self.log.write(json.dumps({
                            "connection": self.number, "sent": sent, "answered": at,
                            "date": date[1].decode(errors="replace") if date else None}) + "\n")


def forward(source, target, link, seen):
    """Copies source to target through link's delay; seen is told of each chunk as it is
    read (seen.read) and as it is delivered (seen.delivered), with the machine's time."""
    pending = queue.Queue()

    def deliver():
        failed = False
        while True:
            item = pending.get()
            if item is None:
                break
            if failed:
                continue  # drained, so that the reader can end
            due, chunk = item
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            try:
                target.sendall(chunk)
            except OSError:
                failed = True
                close(source, target)
                continue
            seen.delivered(chunk, time.time())
        if not failed:
            close_write(target)

    deliverer = None
    if not link.none():
        deliverer = threading.Thread(target=deliver, daemon=True)
        deliverer.start()
    last = 0.0
    try:
        while True:
            chunk = source.recv(65536)
            now, wall = time.monotonic(), time.time()
            if not chunk:
                break
            seen.read(chunk, wall)
            if deliverer is None:
                target.sendall(chunk)
                seen.delivered(chunk, time.time())
            else:
                last = max(now + link.sample(), last)
                pending.put((last, chunk))
        if deliverer is None:
            close_write(target)
    except OSError:
        close(source, target)
    finally:
        if deliverer:
            pending.put(None)
            deliverer.join()


def close_write(s):
    try:
        s.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def close(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class Upward:
    def __init__(self, exchanges):
        self.exchanges = exchanges

    def read(self, chunk, at):
        self.exchanges.request_bytes(chunk, at)

    def delivered(self, chunk, at):
        pass


class Downward:
    def __init__(self, exchanges):
        self.exchanges = exchanges

    def read(self, chunk, at):
        pass

    def delivered(self, chunk, at):
        self.exchanges.answer_bytes(chunk, at)


def serve(client, upstream_port, up, down, exchanges):
    try:
        server = socket.create_connection(("127.0.0.1", upstream_port))
    except OSError:
        client.close()
        return
    for s in (client, server):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    toward_server = threading.Thread(target=forward, daemon=True,
                                     args=(client, server, up, Upward(exchanges)))
    toward_server.start()
    forward(server, client, down, Downward(exchanges))
    toward_server.join()
    client.close()
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--to", type=int, required=True)
    for name in ("up", "down", "jitter", "tail"):
        parser.add_argument("--" + name, type=float, default=0.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--log")
    args = parser.parse_args()
    sys.setswitchinterval(0.0005)  # a delivery that falls due waits little for the interpreter
    rng = random.Random(args.seed)
    up = Link(args.up, args.jitter, args.tail, rng)
    down = Link(args.down, args.jitter, args.tail, rng)
    log = open(args.log, "a", buffering=1) if args.log else None
    listener = socket.create_server(("127.0.0.1", args.port), backlog=64)
    for number in itertools.count(1):
        client, _ = listener.accept()
        threading.Thread(target=serve, daemon=True,
                         args=(client, args.to, up, down, Exchanges(number, log))).start()


if __name__ == "__main__":
    main()
