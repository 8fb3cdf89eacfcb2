#!/usr/bin/python3
"""Status board: GET of the board of supervisor and admin sessions, against
the bare page.

    bench/status.py [--server PATH] [--admin PATH] [--home DIR] [--employees 300]
                    [--clocking 60] [--duration 10s] [--connections 64] [--workers 4]

One demo home (built with "zorvweb-admin demo --employees N" in a temporary
folder, or in --home DIR, kept and reused) in which CLOCKING current
employees of the hospital clock (TWEEKTPL.LCLOCK), [web] RequestWorkers=--workers
and ReferenceCache=1; wrk with one thread, one connection and one browser
session per thread (bench/status.lua).
(a) bare        GET of TfrmBare (test build), as bench/http.sh measures its case (a).
(s) supervisor  CONNECTIONS sessions each sign in as supervisor, open "Status"
                from the navigation bar and GET / again and again: the board
                of the supervisor's team, read afresh on every Apply Filter
                (the render of a GET shows the board kept by the session).
(m) admin       the same as admin: every clocking employee of the site.
Goals: (s)/(a) and (m)/(a) >= 0.1, each with a p99 under 50 ms.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from benchlib import DEFAULT_SERVER, ROOT, Server
from holidays import hospital_database
from hours import sign_in
from mainpage import DEFAULT_ADMIN, WARMUP_SECONDS, measure_bare, prepare_home, seconds, set_ini_value
from recordedit import isql

STATUS_LUA = os.path.join(ROOT, "bench", "status.lua")
RATIO_GOAL = 0.1
P99_GOAL_MS = 50.0

RESULT = re.compile(r"^RESULT (\S+) (\S+) (\S+) (\d+) (\d+) (\d+)$", re.M)
ITEM = re.compile(r'value="OutMain:item:(\d+):(\d+)"[^>]*>(?:(?!</button>).)*Status', re.S)
PANEL = re.compile(r'value="OutMain:panel:(\d+)"')


def set_clocking(home, wanted):
    """Makes the first wanted current employees of the hospital clock."""
    database = hospital_database(home)
    out = isql(home, database, "select 'S', STAFFNO from MASTER where DATEOFLEAVING is null order by STAFFNO;")
    staff = re.findall(r"^S\s+(\S+)", out, re.M)[:wanted]
    lines = [f"update TWEEKTPL set LCLOCK = 'TRUE' where STAFFNO = '{s}';" for s in staff]
    isql(home, database, "\n".join(lines) + "\ncommit;")
    return len(staff)


def open_board(port, login, staff_no):
    b = sign_in(port, login, staff_no)
    m = ITEM.search(b.page)
    for panel in PANEL.findall(b.page):
        if m:
            break
        b.post(f"OutMain:panel:{panel}")
        m = ITEM.search(b.page)
    if not m:
        raise RuntimeError(f"no Status item for {login}")
    b.post(f"OutMain:item:{m.group(1)}:{m.group(2)}")
    if 'id="GrdStatus"' not in b.page:
        raise RuntimeError(f"Status did not open the board for {login}")
    return b


def wrk_status(port, connections, seconds_, sessions_file):
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", f"-d{seconds_}s", "--timeout", "5s",
           "-s", STATUS_LUA, f"http://127.0.0.1:{port}/", "--", sessions_file]
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    m = RESULT.search(out)
    if not m:
        raise RuntimeError("wrk printed no RESULT line:\n" + out)
    return {"per_s": float(m.group(1)), "p50": float(m.group(2)), "p99": float(m.group(3)),
            "failures": int(m.group(4)), "requests": int(m.group(5)), "bytes": int(m.group(6))}


def measure_login(port, args, login, staff_no, sessions_file):
    with open(sessions_file, "w") as f:
        for _ in range(args.connections):
            b = open_board(port, login, staff_no)
            f.write(f"{b.cookie}\n")
            b.conn.close()
    wrk_status(port, args.connections, WARMUP_SECONDS, sessions_file)
    return wrk_status(port, args.connections, args.duration, sessions_file)


def measure(args, home, sessions_file):
    ini = os.path.join(home, "zorvweb.ini")
    set_ini_value(ini, "web", "ReferenceCache", 1)
    set_ini_value(ini, "web", "RequestWorkers", args.workers)
    cases = {}
    with Server(server=args.server, home=home, start_page="TfrmBare") as s:
        cases["bare"] = measure_bare(s.port, args.connections, args.duration)
    with Server(server=args.server, home=home) as s:
        cases["supervisor"] = measure_login(s.port, args, "supervisor", "1002", sessions_file)
        cases["admin"] = measure_login(s.port, args, "admin", "1001", sessions_file)
    return cases


def print_report(cases, args, clocking):
    bare = cases["bare"]
    print(f"wrk on 127.0.0.1, one session per connection, {args.duration} s per case, {args.employees} employees "
          f"({clocking} clocking), [web] RequestWorkers={args.workers}; the machine is shared and busy")
    print(f"{'case':<12} {'req/s':>9} {'p50 ms':>8} {'p99 ms':>8} {'bytes':>7} {'failures':>8}")
    for name in ("bare", "supervisor", "admin"):
        c = cases[name]
        print(f"{name:<12} {c['per_s']:>9.1f} {c['p50']:>8.2f} {c['p99']:>8.2f} {c['bytes']:>7} {c['failures']:>8}")
    for name in ("supervisor", "admin"):
        c = cases[name]
        ratio = c["per_s"] / bare["per_s"] if bare["per_s"] else 0.0
        print(f"{name}/(a) = {ratio:.3f} (goal >= {RATIO_GOAL}), p99 {c['p99']:.1f} ms (goal < {P99_GOAL_MS})")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--server", default=DEFAULT_SERVER)
    p.add_argument("--admin", default=DEFAULT_ADMIN)
    p.add_argument("--home")
    p.add_argument("--employees", type=int, default=300)
    p.add_argument("--clocking", type=int, default=60)
    p.add_argument("--duration", type=seconds, default=10)
    p.add_argument("--connections", type=int, default=64)
    p.add_argument("--workers", type=int, default=4)
    args = p.parse_args()
    if not shutil.which("wrk"):
        sys.exit("wrk is not installed")
    folder = args.home or tempfile.mkdtemp(prefix="zorv-status-bench-")
    try:
        prepare_home(args.admin, folder, args.employees)
        clocking = set_clocking(folder, args.clocking)
        cases = measure(args, folder, os.path.join(folder, "status-sessions.txt"))
        print_report(cases, args, clocking)
    finally:
        if not args.home:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
