#!/usr/bin/python3
"""A click on the main page, post + redirect + get, against a server that
answers the post with the page itself ("before"), in one run.

    bench/click.py --before PATH [--server PATH] [--admin PATH] [--home DIR]
                   [--employees 300] [--duration 10s] [--connections 64]
                   [--workers 4] [--rounds 2] [--events cmdNext:click,OutMain:panel:0]

Both servers run on the same demo home (built with "zorvweb-admin demo
--employees N" in a temporary folder, or in --home DIR, kept and reused), with
[web] RequestWorkers=--workers. For each round, each server (before first):
(a) bare   GET of TfrmBare (test build), the baseline of that server.
(k) click  CONNECTIONS sessions sign in (supervisor, hr, admin in turn; sign-in
           rounds of bench/session.lua "main FILE signin"); then for each
           event, a 2 s warm-up and the measured run in which each session
           posts that event again and again (bench/click.lua): the ">" of the
           employee line (cmdNext:click, a step to the next employee) and a
           click on the first panel of the navigation bar (OutMain:panel:0,
           which changes only what the page shows: the cost of the cycle
           itself). A click is complete when the page it leads to has
           arrived: the answer to the post ("before"), or the GET of the
           303's Location (--server). Figures are clicks per second.
The cost of a click is 1 / (clicks per second). Goal: a click of --server
costs at most 1.15 times a click of --before, for every event, taking the
best round of each (raw, same run); the cost relative to each server's own
bare page is shown beside it, since the machine is shared and noisy.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from benchlib import DEFAULT_SERVER, ROOT, Server
from mainpage import DEFAULT_ADMIN, SIGN_IN_ROUNDS, SIGN_IN_SECONDS, SIGN_IN_TIMEOUT, WARMUP_SECONDS
from mainpage import measure_bare, prepare_home, seconds, set_ini_value, wrk

CLICK_LUA = os.path.join(ROOT, "bench", "click.lua")
COST_GOAL = 1.15  # cost of a click of --server / cost of a click of --before

RESULT = re.compile(r"^RESULT (\S+) (\S+) (\S+) (\d+) (\d+) (\d+)$", re.M)
CLICKS = re.compile(r"^CLICKS (\S+) (\d+)$", re.M)


def wrk_clicks(port, connections, seconds_, sessions_file, event):
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", f"-d{seconds_}s", "--timeout", "5s",
           "-s", CLICK_LUA, f"http://127.0.0.1:{port}/", "--", sessions_file, event]
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    r, c = RESULT.search(out), CLICKS.search(out)
    if not (r and c):
        raise RuntimeError("wrk printed no RESULT or CLICKS line:\n" + out)
    return {"per_s": float(c.group(1)), "clicks": int(c.group(2)), "requests_per_s": float(r.group(1)),
            "p50": float(r.group(2)), "p99": float(r.group(3)), "failures": int(r.group(4))}


def sign_in(port, connections, sessions_file):
    """Signs a session in per connection, in rounds that stop each thread once signed in."""
    if os.path.exists(sessions_file):
        os.remove(sessions_file)
    for round_ in range(SIGN_IN_ROUNDS):
        figures = wrk(port, connections, SIGN_IN_SECONDS << round_, ["main", sessions_file, "signin"],
                      timeout=SIGN_IN_TIMEOUT)
        if figures["signed_in"] == connections:
            return
    raise RuntimeError(f"only {figures['signed_in']} of {connections} sessions signed in")


def measure_server(server, home, args, sessions_file):
    with Server(server=server, home=home, start_page="TfrmBare") as s:
        bare = measure_bare(s.port, args.connections, args.duration)
    clicks = {}
    with Server(server=server, home=home) as s:
        sign_in(s.port, args.connections, sessions_file)
        for event in args.events:
            wrk_clicks(s.port, args.connections, WARMUP_SECONDS, sessions_file, event)
            clicks[event] = wrk_clicks(s.port, args.connections, args.duration, sessions_file, event)
    return {"bare": bare, "clicks": clicks}


def print_report(rounds, args):
    print(f"wrk on 127.0.0.1: {args.connections} connections = {args.connections} signed-in sessions, "
          f"{args.duration} s per case, {args.employees} employees, [web] RequestWorkers={args.workers}")
    print(f"{'round':>5} {'server':<7} {'event':<16} {'bare req/s':>10} {'clicks/s':>9} {'req/s':>8} "
          f"{'p50 ms':>7} {'p99 ms':>7} {'failures':>8} {'click/bare':>10}")
    for i, results in enumerate(rounds, 1):
        for name, r in results.items():
            bare = r["bare"]["per_s"]
            for event, click in r["clicks"].items():
                print(f"{i:>5} {name:<7} {event:<16} {bare:10.0f} {click['per_s']:9.0f} "
                      f"{click['requests_per_s']:8.0f} {click['p50']:7.2f} {click['p99']:7.2f} "
                      f"{click['failures']:8d} {click['per_s'] / bare:10.3f}")
    print()
    met_all = True
    for event in args.events:
        best = {name: max(rounds, key=lambda r: r[name]["clicks"][event]["per_s"])[name] for name in ("before", "after")}
        before, after = best["before"], best["after"]
        cost = before["clicks"][event]["per_s"] / after["clicks"][event]["per_s"]
        relative = ((before["clicks"][event]["per_s"] / before["bare"]["per_s"]) /
                    (after["clicks"][event]["per_s"] / after["bare"]["per_s"]))
        met = cost <= COST_GOAL
        met_all = met_all and met
        print(f"{event}: click cost after/before = {cost:.3f} (goal <= {COST_GOAL})  {'met' if met else 'MISSED'}; "
              f"as ratios to each server's bare page: {relative:.3f}")
    failed = sum(r[name]["bare"]["failures"] + sum(c["failures"] for c in r[name]["clicks"].values())
                 for r in rounds for name in r)
    if failed:
        print(f"{failed} failed responses: the figures do not count")
    return 0 if met_all and not failed else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--before", required=True, help="the server that answers a post with the page")
    ap.add_argument("--admin", default=DEFAULT_ADMIN)
    ap.add_argument("--home", help="demo home to use (built there when it holds none); default: a temporary one")
    ap.add_argument("--employees", type=int, default=300)
    ap.add_argument("--duration", type=seconds, default=10)
    ap.add_argument("--connections", type=int, default=int(os.environ.get("CONNECTIONS", 64)))
    ap.add_argument("--workers", type=int, default=4, help="[web] RequestWorkers of both servers")
    ap.add_argument("--rounds", type=int, default=2, help="before and after are measured this many times, in turn")
    ap.add_argument("--events", default="cmdNext:click,OutMain:panel:0", help="the events clicked, comma-separated")
    args = ap.parse_args()
    args.events = [e for e in args.events.split(",") if e]
    for path in (args.server, args.before):
        if not os.access(path, os.X_OK):
            sys.exit(f"no server at {path}")
    if not shutil.which("wrk"):
        sys.exit("wrk is not installed")

    scratch = tempfile.mkdtemp(prefix="zorvweb-click-")
    home = os.path.abspath(args.home or os.path.join(scratch, "home"))
    sessions_file = os.path.join(scratch, "sessions")
    try:
        prepare_home(args.admin, home, args.employees)
        set_ini_value(os.path.join(home, "zorvweb.ini"), "web", "RequestWorkers", args.workers)
        rounds = []
        for _ in range(args.rounds):
            rounds.append({name: measure_server(server, home, args, sessions_file)
                           for name, server in (("before", args.before), ("after", args.server))})
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return print_report(rounds, args)


if __name__ == "__main__":
    sys.exit(main())
