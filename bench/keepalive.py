#!/usr/bin/python3
"""Time for a new browser connection to get the login page while many
keep-alive connections idle.

    bench/keepalive.py [--server PATH] [--idle 300[,N...]] [--rounds 20]

Each round opens IDLE connections that each make one request (a static
file, as a browser fetching page assets does) and then stay open and idle,
then times one new connection that GETs the login page (connect to last
byte), then closes everything. Reports the median and maximum over the
rounds for each IDLE count. Goal: under 100 ms with 300 idle connections.
"""

import argparse
import selectors
import socket
import statistics
import sys
import time

from benchlib import DEFAULT_SERVER, Server

GOAL_MS = 100
PROBE_TIMEOUT_S = 15


def read_response(sock, deadline):
    """Reads one response with a Content-Length body; returns its status."""
    data = b""
    while True:
        head_end = data.find(b"\r\n\r\n")
        if head_end >= 0:
            head = data[:head_end].decode("latin-1")
            length = 0
            for line in head.split("\r\n")[1:]:
                name, _, value = line.partition(":")
                if name.strip().lower() == "content-length":
                    length = int(value)
            if len(data) - head_end - 4 >= length:
                return int(head.split()[1])
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("no complete response")
        sock.settimeout(left)
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError("closed before a complete response")
        data += chunk


def open_idle(port, count):
    """Opens count connections, each making one request; returns the sockets
    and how many were answered within 2 s."""
    request = f"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode()
    sel = selectors.DefaultSelector()
    socks = []
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(request)
        s.setblocking(False)
        sel.register(s, selectors.EVENT_READ)
        socks.append(s)
    answered = set()
    deadline = time.monotonic() + 2
    while len(answered) < count and time.monotonic() < deadline:
        for key, _ in sel.select(timeout=max(0.0, deadline - time.monotonic())):
            try:
                if key.fileobj.recv(65536):
                    answered.add(key.fileobj)
            except BlockingIOError:
                pass
    sel.close()
    return socks, len(answered)


def probe(port):
    request = f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n\r\n".encode()
    t0 = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=PROBE_TIMEOUT_S) as s:
        s.sendall(request)
        status = read_response(s, t0 + PROBE_TIMEOUT_S)
    if status != 200:
        raise RuntimeError(f"the login page answered {status}")
    return (time.monotonic() - t0) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--idle", default="300", help="comma-separated counts of idle connections")
    ap.add_argument("--rounds", type=int, default=20)
    args = ap.parse_args()
    counts = [int(n) for n in args.idle.split(",")]

    missed = False
    # Every idle connection comes from this one address.
    settings = {"MaxConnectionsPerAddress": max(counts) + 10}
    with Server(server=args.server, web_settings=settings) as s:
        probe(s.port)  # warm-up
        print(f"{'idle':>5} {'answered<2s':>12} {'threads':>8} {'median ms':>10} {'max ms':>9}")
        for count in counts:
            times = []
            answered_min = count
            threads = 0
            for _ in range(args.rounds):
                socks, answered = open_idle(s.port, count)
                answered_min = min(answered_min, answered)
                threads = max(threads, s.threads())
                try:
                    times.append(probe(s.port))
                except (TimeoutError, ConnectionError, socket.timeout) as e:
                    times.append(PROBE_TIMEOUT_S * 1000)
                    print(f"  probe failed: {e}")
                finally:
                    for c in socks:
                        c.close()
                time.sleep(0.2)  # let the server see the closed connections
            median, worst = statistics.median(times), max(times)
            print(f"{count:>5} {answered_min:>12} {threads:>8} {median:>10.1f} {worst:>9.1f}")
            if count >= 300 and worst >= GOAL_MS:
                missed = True
    print(f"goal: a new connection gets the login page in < {GOAL_MS} ms with 300 idle connections: "
          f"{'MISSED' if missed else 'met'}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
