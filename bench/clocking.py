#!/usr/bin/python3
"""Clocking from the login page: clockings per second of 8 clients, and the
share of the server's CPU time that goes to the password hash.

    bench/clocking.py [--server PATH] [--admin PATH] [--home DIR] [--clients 8]
                      [--duration 10s]

Each client works on its own keep-alive connection and clocks again and again
for DURATION seconds (after a 2 s warm-up), as the demo users in turn (client
i as user i modulo 7, the password is the login name). One clocking is what a
person at the door does: a cookie-less GET / (a new session on the login
page), the POST of the login form with __event=cmdClock:click (the logon,
with its Argon2id check of the password), the GET of the web clock the 303
leads to, and the POST of its button: "Clock in" at the first location when
the employee is out, "Clock Out" when in, with the GET of the login page that
follows. It counts when that page confirms the clocking ("Clocked in at",
"Clocked out at"). Two clients that share a user may meet the status check
("Your clocking status has changed"): counted apart, not as clockings and
not as failures. Anything else is a failure.

The goal: 300 staff at a shift change within 10 s, so at least 30 clockings/s.
The share of the hash is the CPU time of one Argon2id hash with the server's
limits (in this process) over the server's CPU time per clocking (from /proc).
Figures come from a shared, noisy machine.
"""

import argparse
import http.client
import os
import re
import shutil
import sys
import tempfile
import threading
import time
import urllib.parse

from benchlib import DEFAULT_SERVER, Server
from logins import (CSRF, DEFAULT_ADMIN, DEMO_USERS, SERIAL, SESSION_COOKIE, WARMUP_SECONDS, hash_cpu_ms,
                    percentile, prepare_home, seconds, server_cpu_seconds)

GOAL_PER_S = 30.0
CLOCKED = re.compile(r"Clocked (in|out) at \d\d:\d\d")
STATUS_CHANGED = "Your clocking status has changed"


class ClockingFailed(Exception):
    pass


class StatusChanged(Exception):
    pass


def read(r):
    return r.read().decode("utf-8", "replace")


def post(conn, cookie, page, event, fields=None):
    """Posts event on page (its __serial and __csrf) and follows the 303;
    returns the page answered and the session cookie in use."""
    serial, csrf = SERIAL.search(page), CSRF.search(page)
    if not serial or not csrf:
        raise ClockingFailed("a page without __serial or __csrf")
    form = {"__serial": serial.group(1), "__csrf": csrf.group(1), "__event": event}
    form.update(fields or {})
    conn.request("POST", "/", body=urllib.parse.urlencode(form), headers={
        "Cookie": "zwsid=" + cookie, "Content-Type": "application/x-www-form-urlencoded"})
    r = conn.getresponse()
    body = read(r)
    if r.status != 303:
        raise ClockingFailed(f"the post of {event} answered {r.status}")
    renewed = SESSION_COOKIE.search(r.getheader("Set-Cookie") or "")
    cookie = renewed.group(1) if renewed else cookie
    conn.request("GET", r.getheader("Location"), headers={"Cookie": "zwsid=" + cookie})
    r = conn.getresponse()
    body = read(r)
    if r.status != 200:
        raise ClockingFailed(f"the page after {event} answered {r.status}")
    return body, cookie


def clock_once(conn, login, staff_no):
    """One clocking of a demo user on a new session."""
    conn.request("GET", "/")
    r = conn.getresponse()
    page = read(r)
    cookie = SESSION_COOKIE.search(r.getheader("Set-Cookie") or "")
    if r.status != 200 or not cookie or 'id="cmdClock"' not in page:
        raise ClockingFailed(f"GET / answered {r.status} without a login page that offers the clock")
    page, session = post(conn, cookie.group(1), page, "cmdClock:click",
                         {"edtLogin": login, "edtStaffno": staff_no, "edtPassword": login})
    if 'id="TfrmClock"' not in page:
        raise ClockingFailed(f"the logon of {login} did not open the web clock")
    if 'id="cmdClock"' in page:
        page, _ = post(conn, session, page, "cmdClock:click", {"cboLocation": "0"})
    else:
        page, _ = post(conn, session, page, "cmdOut:click")
    if STATUS_CHANGED in page:
        raise StatusChanged()
    if not CLOCKED.search(page) or 'name="edtPassword"' not in page:
        raise ClockingFailed(f"the clocking of {login} was not confirmed on the login page")


class ClockingClient(threading.Thread):
    def __init__(self, port, index, measure_from, stop):
        super().__init__(daemon=True)
        self.port, self.index, self.measure_from, self.stop = port, index, measure_from, stop
        self.times, self.failures, self.refused, self.first_failure = [], 0, 0, None

    def run(self):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        login, staff_no = DEMO_USERS[self.index % len(DEMO_USERS)]
        while not self.stop.is_set():
            t0 = time.monotonic()
            outcome = "ok"
            try:
                clock_once(conn, login, staff_no)
            except StatusChanged:
                outcome = "refused"
            except (ClockingFailed, OSError, http.client.HTTPException) as e:
                outcome = "failed"
                self.first_failure = self.first_failure or str(e)
                conn.close()
            t1 = time.monotonic()
            if t1 < self.measure_from or self.stop.is_set():
                continue
            if outcome == "ok":
                self.times.append(t1 - t0)
            elif outcome == "refused":
                self.refused += 1
            else:
                self.failures += 1
        conn.close()


def measure(server, home, clients, duration):
    with Server(server=server, home=home) as s:
        stop = threading.Event()
        measure_from = time.monotonic() + WARMUP_SECONDS
        threads = [ClockingClient(s.port, i, measure_from, stop) for i in range(clients)]
        for t in threads:
            t.start()
        time.sleep(WARMUP_SECONDS)
        cpu0, wall0 = server_cpu_seconds(s.proc.pid), time.monotonic()
        time.sleep(duration)
        cpu1, wall1 = server_cpu_seconds(s.proc.pid), time.monotonic()
        stop.set()
        for t in threads:
            t.join()
    times = [x for t in threads for x in t.times]
    return {"per_s": len(times) / duration, "count": len(times), "p50": percentile(times, 50) * 1000,
            "p99": percentile(times, 99) * 1000, "failures": sum(t.failures for t in threads),
            "refused": sum(t.refused for t in threads),
            "first_failure": next((t.first_failure for t in threads if t.first_failure), None),
            "cpu_ms": (cpu1 - cpu0) * 1000, "wall_s": wall1 - wall0}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--admin", default=DEFAULT_ADMIN)
    ap.add_argument("--home", help="demo home to use (built there when it holds none); default: a temporary one")
    ap.add_argument("--clients", type=int, default=8)
    ap.add_argument("--duration", type=seconds, default=10, help="length of the measured run: 10, 10s, 1m")
    args = ap.parse_args()
    if not os.access(args.server, os.X_OK):
        sys.exit(f"no server at {args.server} (run bench/run-all.sh)")
    scratch = None if args.home else tempfile.mkdtemp(prefix="zorvweb-clocking-")
    home = os.path.abspath(args.home or os.path.join(scratch, "home"))
    try:
        prepare_home(args.admin, home)
        figures = measure(args.server, home, args.clients, args.duration)
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)

    hash_ms = hash_cpu_ms()
    per_clocking_ms = figures["cpu_ms"] / figures["count"] if figures["count"] else float("nan")
    print(f"clockings from the login page: {args.clients} clients, {args.duration} s after a {WARMUP_SECONDS} s "
          f"warm-up (logon, web clock, clock in or out)")
    print(f"    {figures['per_s']:.1f} clockings/s ({figures['count']}), p50 {figures['p50']:.1f} ms, "
          f"p99 {figures['p99']:.1f} ms per clocking (5 requests), {figures['refused']} met the status check, "
          f"{figures['failures']} failures")
    if figures["first_failure"]:
        print(f"    first failure: {figures['first_failure']}")
    print(f"    server CPU {per_clocking_ms:.1f} ms per clocking; one Argon2id hash here {hash_ms:.1f} ms: "
          f"the hash is {hash_ms / per_clocking_ms:.0%} of it; server CPU busy "
          f"{figures['cpu_ms'] / 1000 / figures['wall_s']:.2f} cores")
    met = figures["per_s"] >= GOAL_PER_S
    print(f"clockings/s = {figures['per_s']:.1f}  (goal >= {GOAL_PER_S:.0f}: 300 staff in 10 s)  "
          f"{'met' if met else 'MISSED'}")
    if figures["count"] == 0 or figures["failures"]:
        print(f"{figures['failures']} failed clockings: the figures do not count")
        return 1
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
