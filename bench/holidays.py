#!/usr/bin/python3
"""Holiday requests: the decision list "All Requests" and the leave calendar
of an administrator, against the bare page, and one Approve All of nine.

    bench/holidays.py [--server PATH] [--admin PATH] [--home DIR] [--employees 300]
                      [--requests 1000] [--duration 10s] [--connections 64] [--workers 4]

One demo home (built with "zorvweb-admin demo --employees N" in a temporary
folder, or in --home DIR, kept and reused), topped up to about --requests
HolReq rows of this year in the hospital database (statuses in turn; keys
from 900000, clear of the counter), [web] RequestWorkers=--workers and
ReferenceCache=1.
(a) bare      GET of TfrmBare (test build), as bench/http.sh measures it.
(l) list      CONNECTIONS sessions signed in as admin, each on the holiday
              request page's decision side with the view "All Requests"
              (imgHoliday, imgMaint, cmdView with cboRequests = All Requests),
              GET / again and again (bench/holidays.lua; every answer must
              hold the decision grid).
(c) calendar  the same sessions open the Holiday Report (cmdHolidayrep):
              GETs of the leave calendar of this month.
(x) approve   one more admin session on the New Requests view presses Approve
              All once: the time of the post and the page after it, and the
              absences, HolReq decisions and outbox rows it wrote.
Goals: (l)/(a) >= 0.1 with a p99 of (l) under 50 ms; (c)/(a) >= 0.1; (x)
under 1 s for nine approvals.
"""

import argparse
import datetime
import http.client
import os
import re
import subprocess
import sys
import time

from benchlib import DEFAULT_SERVER, ROOT, Server
from mainpage import DEFAULT_ADMIN, WARMUP_SECONDS, measure_bare, measure_on_demo_home, seconds
from recordedit import Browser, isql, isql_number

HOLIDAYS_LUA = os.path.join(ROOT, "bench", "holidays.lua")
LIST_RATIO_GOAL = 0.1
LIST_P99_GOAL_MS = 50.0
CALENDAR_RATIO_GOAL = 0.1
APPROVE_ALL_GOAL_S = 1.0
APPROVE_ALL_ROWS = 9
ALL_REQUESTS = 6  # the index of "All Requests" in cboRequests
FIRST_KEY = 900000
STATUSES = ["New Request", "Approved", "Under Review", "Denied", "Cancelled"]

RESULT = re.compile(r"^RESULT (\S+) (\S+) (\S+) (\d+) (\d+) (\d+)$", re.M)


def hospital_database(home):
    names = [n for n in os.listdir(os.path.join(home, "data")) if "hosp" in n.lower() and n.endswith(".fdb")]
    if len(names) != 1:
        raise RuntimeError(f"no single hospital database in {home}/data: {names}")
    return names[0]


def top_up_requests(home, database, wanted):
    """Adds HolReq rows of this year until about wanted rows exist."""
    have = isql_number(home, database, "select 'N', count(*) from HOLREQ;")
    if have >= wanted:
        return have
    out = isql(home, database, "select 'S', STAFFNO from MASTER where DATEOFLEAVING is null;")
    staff = re.findall(r"^S\s+(\S+)", out, re.M)
    if not staff:
        raise RuntimeError("no current employees in the hospital database")
    year = datetime.date.today().year
    lines = []
    for i in range(wanted - have):
        start = datetime.date(year, 1, 1) + datetime.timedelta(days=(i * 7) % 330)
        while start.weekday() >= 5:
            start += datetime.timedelta(days=1)
        end = start + datetime.timedelta(days=i % 3)
        status = STATUSES[i % len(STATUSES)]
        stamp = lambda d: d.strftime("%Y-%m-%d")
        lines.append(
            f"insert into HOLREQ (STAFFNO, IKEY, DSTART, DEND, ASTATUS, DSTATUS, DSUBMITTED, MSTATUSHISTORY, "
            f"LANNUAL, LHALFDAY) values ('{staff[i % len(staff)]}', {FIRST_KEY + i}, '{stamp(start)}', "
            f"'{stamp(end)}', '{status}', '{stamp(start)}', '{stamp(start)}', 'Submitted for the benchmark', "
            f"'True', 'False');")
    isql(home, database, "\n".join(lines) + "\ncommit;")
    return isql_number(home, database, "select 'N', count(*) from HOLREQ;")


def admin_session(port):
    b = Browser(port)
    b.request("GET", "/")
    b.post("cmdLogin:click", [("edtLogin", "admin"), ("edtStaffno", "1001"), ("edtPassword", "admin")])
    b.post("imgHoliday:click")
    b.post("imgMaint:click")
    if 'id="regApprove"' not in b.page:
        raise RuntimeError("admin did not reach the decision side of the holiday request page")
    return b


def set_up_sessions(port, count, sessions_file):
    browsers = []
    with open(sessions_file, "w") as f:
        for _ in range(count):
            b = admin_session(port)
            b.post("cmdView:click", [("cboRequests", str(ALL_REQUESTS))])
            if 'id="grdNew"' not in b.page:
                raise RuntimeError("the All Requests view shows no grid")
            f.write(b.cookie + "\n")
            browsers.append(b)
    return browsers


def wrk_get(port, connections, seconds_, sessions_file, marker):
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", f"-d{seconds_}s", "--timeout", "5s",
           "-s", HOLIDAYS_LUA, f"http://127.0.0.1:{port}/", "--", sessions_file, marker]
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    r = RESULT.search(out)
    if not r:
        raise RuntimeError("wrk printed no RESULT line:\n" + out)
    return {"per_s": float(r.group(1)), "p50": float(r.group(2)), "p99": float(r.group(3)),
            "failures": int(r.group(4)), "requests": int(r.group(5)), "bytes": int(r.group(6))}


def counts(home, database):
    return {"absences": isql_number(home, database, "select 'N', count(*) from ABSENCE;"),
            "approved": isql_number(home, database, "select 'N', count(*) from HOLREQ where ASTATUS = 'Approved';"),
            "outbox": isql_number(home, "central.fdb", "select 'N', count(*) from EmailDetails;")}


def approve_all(port, home, database):
    b = admin_session(port)
    before = counts(home, database)
    started = time.monotonic()
    b.post("cmdApproveAll:click")
    elapsed = time.monotonic() - started
    after = counts(home, database)
    return {"seconds": elapsed, **{k: after[k] - before[k] for k in after}}


def measure(args, home, sessions_file):
    database = hospital_database(home)
    cases = {"requests": top_up_requests(home, database, args.requests)}
    with Server(server=args.server, home=home, start_page="TfrmBare") as s:
        cases["bare"] = measure_bare(s.port, args.connections, args.duration)
    with Server(server=args.server, home=home) as s:
        browsers = set_up_sessions(s.port, args.connections, sessions_file)
        wrk_get(s.port, args.connections, WARMUP_SECONDS, sessions_file, 'id="grdNew"')
        cases["list"] = wrk_get(s.port, args.connections, args.duration, sessions_file, 'id="grdNew"')
        for b in browsers:
            # The server has closed the idle keep-alive connection meanwhile.
            b.conn.close()
            b.conn = http.client.HTTPConnection("127.0.0.1", s.port, timeout=30)
            b.request("GET", "/")  # the page as rendered last, with its serial
            b.post("cmdHolidayrep:click")
        wrk_get(s.port, args.connections, WARMUP_SECONDS, sessions_file, 'id="mp1"')
        cases["calendar"] = wrk_get(s.port, args.connections, args.duration, sessions_file, 'id="mp1"')
        cases["approve"] = approve_all(s.port, home, database)
    return cases


def print_report(cases, args):
    print(f"wrk on 127.0.0.1, one admin session per connection, {args.duration} s per case, {args.employees} "
          f"employees, {cases['requests']} holiday requests, [web] RequestWorkers={args.workers}")
    print(f"{'case':<10} {'conns':>5} {'req/s':>8} {'p50 ms':>8} {'p99 ms':>8} {'bytes':>7} {'failures':>8} {'ratio':>6}")
    bare = cases["bare"]["per_s"]
    for name in ("bare", "list", "calendar"):
        c = cases[name]
        print(f"{name:<10} {args.connections:>5} {c['per_s']:8.0f} {c['p50']:8.2f} {c['p99']:8.2f} {c['bytes']:7d} "
              f"{c['failures']:8d} {c['per_s'] / bare:6.3f}")
    x = cases["approve"]
    print(f"Approve All: {x['seconds'] * 1000:.0f} ms for the post and its page; {x['approved']} requests approved, "
          f"{x['absences']} absences booked, {x['outbox']} outbox rows")
    print()
    checks = [
        (f"(l)/(a) {cases['list']['per_s'] / bare:.3f} (goal >= {LIST_RATIO_GOAL})",
         cases["list"]["per_s"] / bare >= LIST_RATIO_GOAL),
        (f"p99 of (l) {cases['list']['p99']:.2f} ms (goal < {LIST_P99_GOAL_MS:.0f} ms)",
         cases["list"]["p99"] < LIST_P99_GOAL_MS),
        (f"(c)/(a) {cases['calendar']['per_s'] / bare:.3f} (goal >= {CALENDAR_RATIO_GOAL})",
         cases["calendar"]["per_s"] / bare >= CALENDAR_RATIO_GOAL),
        (f"Approve All {x['seconds']:.2f} s for {x['approved']} (goal < {APPROVE_ALL_GOAL_S:.0f} s for "
         f"{APPROVE_ALL_ROWS})", x["seconds"] < APPROVE_ALL_GOAL_S and x["approved"] == APPROVE_ALL_ROWS),
    ]
    for text, met in checks:
        print(f"{text}  {'met' if met else 'MISSED'}")
    failed = sum(cases[name]["failures"] for name in ("bare", "list", "calendar"))
    if failed:
        print(f"{failed} failed responses: the figures do not count")
    return 0 if all(met for _, met in checks) and not failed else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--admin", default=DEFAULT_ADMIN)
    ap.add_argument("--home", help="demo home to use (built there when it holds none); default: a temporary one")
    ap.add_argument("--employees", type=int, default=300)
    ap.add_argument("--requests", type=int, default=1000)
    ap.add_argument("--duration", type=seconds, default=10)
    ap.add_argument("--connections", type=int, default=int(os.environ.get("CONNECTIONS", 64)))
    ap.add_argument("--workers", type=int, default=4, help="[web] RequestWorkers")
    args = ap.parse_args()
    cases = measure_on_demo_home(args, "zorvweb-holidays-", measure)
    return print_report(cases, args)


if __name__ == "__main__":
    sys.exit(main())
