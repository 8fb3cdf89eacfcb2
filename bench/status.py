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
import subprocess

from benchlib import DEFAULT_SERVER, ROOT, Server
from holidays import hospital_database
from mainpage import (DEFAULT_ADMIN, WARMUP_SECONDS, measure_bare, measure_on_demo_home, open_bar_item, seconds,
                      wrk_result)
from recordedit import isql

STATUS_LUA = os.path.join(ROOT, "bench", "status.lua")
RATIO_GOAL = 0.1
P99_GOAL_MS = 50.0

def set_clocking(home, wanted):
    """Makes the first wanted current employees of the hospital clock."""
    database = hospital_database(home)
    out = isql(home, database, "select 'S', STAFFNO from MASTER where DATEOFLEAVING is null order by STAFFNO;")
    staff = re.findall(r"^S\s+(\S+)", out, re.M)[:wanted]
    lines = [f"update TWEEKTPL set LCLOCK = 'TRUE' where STAFFNO = '{s}';" for s in staff]
    isql(home, database, "\n".join(lines) + "\ncommit;")
    return len(staff)


def open_board(port, login, staff_no):
    return open_bar_item(port, login, staff_no, "Status", "GrdStatus")


def wrk_status(port, connections, seconds_, sessions_file):
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", f"-d{seconds_}s", "--timeout", "5s",
           "-s", STATUS_LUA, f"http://127.0.0.1:{port}/", "--", sessions_file]
    return wrk_result(subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout)


def measure_login(port, args, login, staff_no, sessions_file):
    with open(sessions_file, "w") as f:
        for _ in range(args.connections):
            b = open_board(port, login, staff_no)
            f.write(f"{b.cookie}\n")
            b.conn.close()
    wrk_status(port, args.connections, WARMUP_SECONDS, sessions_file)
    return wrk_status(port, args.connections, args.duration, sessions_file)


def measure(args, home, sessions_file):
    cases = {"clocking": set_clocking(home, args.clocking)}
    with Server(server=args.server, home=home, start_page="TfrmBare") as s:
        cases["bare"] = measure_bare(s.port, args.connections, args.duration)
    with Server(server=args.server, home=home) as s:
        cases["supervisor"] = measure_login(s.port, args, "supervisor", "1002", sessions_file)
        cases["admin"] = measure_login(s.port, args, "admin", "1001", sessions_file)
    return cases


def print_report(cases, args):
    bare, clocking = cases["bare"], cases["clocking"]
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
    print_report(measure_on_demo_home(args, "zorv-status-bench-", measure), args)

if __name__ == "__main__":
    main()
