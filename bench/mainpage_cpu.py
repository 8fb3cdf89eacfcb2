#!/usr/bin/python3
"""Server CPU per main-page GET, per step (">") and per click that does no work, one request at a time.

    bench/mainpage_cpu.py --home DIR [--server PATH] [--before PATH] [--user admin]
                          [--requests 300]

Starts the server in the demo home DIR (built by "zorvweb-admin demo"), signs
one session in as USER (the password is the login name), then sends REQUESTS
main-page GETs and REQUESTS steps (POSTs of cmdNext:click, turning to
cmdPrev:click at an end of the user's employees and back) and REQUESTS
clicks of the first bar panel (OutMain:panel:0, whose handler changes
nothing), one after the other, and prints the server process's CPU time (user + system, from
/proc/PID/stat) and the wall time per request of each kind. With --before the
same runs on a second build in the same home first. Unlike bench/mainpage.py
this shows what one request costs the server without wrk on the same cores.
"""

import argparse
import http.client
import os
import re
import sys
import time
import urllib.parse

from benchlib import DEFAULT_SERVER, Server

STAFF_NOS = {"admin": "1001", "supervisor": "1002", "hr": "1003"}
SERIAL = re.compile(r'name="__serial" value="(\d+)"')
CSRF = re.compile(r'name="__csrf" value="([0-9a-f]+)"')
SHOWN = re.compile(r'id="lblStaffno"[^>]*>([^<]*)<')


class Browser:
    """One session over one keep-alive connection."""

    def __init__(self, port):
        self.conn = http.client.HTTPConnection("127.0.0.1", port)
        self.cookie = None
        self.serial = self.csrf = self.shown = None

    def request(self, method, body=None, path="/"):
        headers = {"Cookie": self.cookie} if self.cookie else {}
        if body is not None:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        self.conn.request(method, path, body=body, headers=headers)
        response = self.conn.getresponse()
        page = response.read().decode("utf-8", "replace")
        sid = re.search(r"zwsid=([0-9a-f]+)", response.getheader("Set-Cookie") or "")
        if sid:
            self.cookie = "zwsid=" + sid.group(1)
        if method == "POST" and response.status == 303:
            # A post is answered with a redirect; the browser fetches the page.
            return self.request("GET", path=response.getheader("Location") or "/")
        if response.status != 200:
            raise RuntimeError(f"{method} {path} answered {response.status}")
        self.serial = SERIAL.search(page).group(1)
        self.csrf = CSRF.search(page).group(1)
        shown = SHOWN.search(page)
        self.shown = shown.group(1) if shown else None
        return page

    def post(self, event, fields=()):
        form = [("__serial", self.serial), ("__csrf", self.csrf), ("__event", event)] + list(fields)
        return self.request("POST", urllib.parse.urlencode(form))

    def sign_in(self, user):
        self.request("GET")
        self.post("cmdLogin:click", [("edtLogin", user), ("edtStaffno", STAFF_NOS[user]), ("edtPassword", user)])
        if self.shown is None:
            raise RuntimeError(f"{user} did not reach the main page")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(server, home, user, requests):
    with Server(server=server, home=home) as s:
        browser = Browser(s.port)
        browser.sign_in(user)
        for _ in range(20):  # warm-up: statements prepared, caches filled
            browser.request("GET")
        figures = {}
        for kind in ("GET", "step", "click"):
            button, moved = "cmdNext:click", 0
            cpu, wall = cpu_seconds(s.proc.pid), time.monotonic()
            for _ in range(requests):
                if kind == "GET":
                    browser.request("GET")
                    continue
                if kind == "click":
                    browser.post("OutMain:panel:0")
                    continue
                before = browser.shown
                browser.post(button)
                if browser.shown == before:
                    button = "cmdPrev:click" if button == "cmdNext:click" else "cmdNext:click"
                else:
                    moved += 1
            figures[kind] = ((cpu_seconds(s.proc.pid) - cpu) / requests * 1000,
                             (time.monotonic() - wall) / requests * 1000, moved)
        return figures


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--home", required=True, help="a demo home (zorvweb-admin demo --employees N)")
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--before", help="a second build, measured first in the same home")
    ap.add_argument("--user", default="admin", choices=sorted(STAFF_NOS))
    ap.add_argument("--requests", type=int, default=300)
    args = ap.parse_args()
    servers = ([("before", args.before)] if args.before else []) + [("after", args.server)]
    print(f"{args.user} in {args.home}, {args.requests} requests of each kind, one at a time")
    print(f"{'server':<7} {'kind':<5} {'CPU ms':>7} {'wall ms':>8} {'moved':>6}")
    figures_of = {}
    for name, server in servers:
        figures = measure(server, os.path.abspath(args.home), args.user, args.requests)
        for kind, (cpu, wall, moved) in figures.items():
            print(f"{name:<7} {kind:<5} {cpu:7.3f} {wall:8.3f} {moved if kind == 'step' else '':>6}")
        figures_of[name] = figures
        print(f"{name:<7} step/GET CPU {figures['step'][0] / figures['GET'][0]:.2f}")
    if args.before:
        after, before = figures_of["after"]["click"][0], figures_of["before"]["click"][0]
        print(f"click CPU after/before {after / before:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
