#!/usr/bin/python3
"""Hours entry: the hours page of supervisors, its refresh, the one-break page
with a full grid page and row saves, against the bare page.

    bench/hours.py [--server PATH] [--admin PATH] [--home DIR] [--employees 300]
                   [--duration 10s] [--connections 16] [--sessions 16] [--workers 4]
                   [--repeats 10]

One demo home (built with "zorvweb-admin demo --employees N" in a temporary
folder, or in --home DIR, kept and reused), [web] RequestWorkers=--workers and
ReferenceCache=1; wrk with one thread, one connection and one browser session
per thread (bench/hours.lua).
(a) bare    GET of TfrmBare (test build), as bench/http.sh measures its case (a).
(g) GET     CONNECTIONS sessions each sign in as supervisor (GET / and the
            login post), open "Emp. Week" from the navigation bar and GET /
            again and again: the hours page with its 28 rows of the last seven
            days filled (the team's events read in one query).
(s) saves   SESSIONS of those sessions each save a row of their own, the first
            day of a nurse of their own (on its grid page), with In 08:00 and
            Out a minute of its own, again and again: the post (answered 303)
            and the GET of the page after it, which must show the new Out.
            The rows' weeks exist (the warm-up's first saves create them).
(r) refresh an admin session (every employee of the site: N x 7 rows) posts
            Refresh (imgRefresh) and GETs the page REPEATS times, one request at
            a time; median and slowest in ms.
(o) one-break the same with [EmpWork] Break=0: the admin opens the one-break
            page, whose grid page holds 280 rows; Refresh and the GET that fills
            the 280 rows (their events and absences in one query each).
Goals: (g)/(a) >= 0.1 with a p99 of (g) under 50 ms; (r) under 200 ms; (o)
under 300 ms; (s) >= 200 saves/s with a p99 of the save post under 100 ms.
"""

import argparse
import os
import re
import statistics
import subprocess
import time

from benchlib import DEFAULT_SERVER, ROOT, Server
from mainpage import (DEFAULT_ADMIN, WARMUP_SECONDS, measure_bare, measure_on_demo_home, open_bar_item, seconds,
                      set_ini_value, wrk_result)

HOURS_LUA = os.path.join(ROOT, "bench", "hours.lua")
ROWS_PER_PAGE = 28
DAYS = 7  # the page's default period
GET_RATIO_GOAL = 0.1
GET_P99_GOAL_MS = 50.0
REFRESH_GOAL_MS = 200.0
ONE_BREAK_GOAL_MS = 300.0
SAVES_GOAL = 200.0
SAVE_P99_GOAL_MS = 100.0

CYCLES = re.compile(r"^CYCLES (\S+) (\d+)$", re.M)
SAVES = re.compile(r"^SAVES (\d+) (\S+) (\S+)$", re.M)


def open_hours(port, login, staff_no):
    """A session of login on the hours page the "Emp. Week" item opens."""
    return open_bar_item(port, login, staff_no, "Emp. Week", "grdTime")


def set_up_sessions(port, count, sessions_file):
    """count supervisor sessions on the hours page, each on the grid page of
    its row: the first day of an employee of its own (the team has at least
    count nurses), so the saves are not serialised on one employee."""
    with open(sessions_file, "w") as f:
        for i in range(count):
            b = open_hours(port, "supervisor", "1002")
            row = i * DAYS
            if row // ROWS_PER_PAGE:
                b.post(f"grdTime:page:{row // ROWS_PER_PAGE}")
            if f'value="grdTime:button:{row}:0"' not in b.page:
                raise RuntimeError(f"the supervisor's grid has no row {row}")
            f.write(f"{b.cookie} {row}\n")
            b.conn.close()


def wrk_hours(port, connections, seconds_, sessions_file, mode):
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", f"-d{seconds_}s", "--timeout", "5s",
           "-s", HOURS_LUA, f"http://127.0.0.1:{port}/", "--", sessions_file, mode]
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    figures = wrk_result(out)
    c, s = CYCLES.search(out), SAVES.search(out)
    if mode == "save" and not (c and s):
        raise RuntimeError("wrk printed no CYCLES or SAVES line:\n" + out)
    if c and s:
        figures.update(saves_per_s=float(c.group(1)), saves=int(c.group(2)), save_p50=float(s.group(2)),
                       save_p99=float(s.group(3)))
    return figures


def timed_refreshes(port, repeats, rows_wanted):
    """Refresh (post and the GET after it) of an admin session, one at a time."""
    b = open_hours(port, "admin", "1001")
    times = []
    for _ in range(repeats):
        b.post("imgBrowse:click")  # the settings, with Refresh, show again
        start = time.perf_counter()
        b.post("imgRefresh:click")
        times.append((time.perf_counter() - start) * 1000)
    rows = len(re.findall(r'value="grdTime:button:(\d+):0"', b.page))
    if rows < rows_wanted:
        raise RuntimeError(f"the refreshed page shows {rows} rows, not {rows_wanted}")
    b.conn.close()
    return {"median": statistics.median(times), "max": max(times), "rows": rows}


def measure(args, home, sessions_file):
    ini = os.path.join(home, "zorvweb.ini")
    set_ini_value(ini, "EmpWork", "Break", 1)
    cases = {}
    with Server(server=args.server, home=home, start_page="TfrmBare") as s:
        cases["bare"] = measure_bare(s.port, args.connections, args.duration)
    with Server(server=args.server, home=home) as s:
        set_up_sessions(s.port, max(args.connections, args.sessions), sessions_file)
        wrk_hours(s.port, args.connections, WARMUP_SECONDS, sessions_file, "get")
        cases["GET"] = wrk_hours(s.port, args.connections, args.duration, sessions_file, "get")
        wrk_hours(s.port, args.sessions, WARMUP_SECONDS, sessions_file, "save")
        cases["saves"] = wrk_hours(s.port, args.sessions, args.duration, sessions_file, "save")
        cases["refresh"] = timed_refreshes(s.port, args.repeats, ROWS_PER_PAGE)
    set_ini_value(ini, "EmpWork", "Break", 0)
    try:
        with Server(server=args.server, home=home) as s:
            cases["one-break"] = timed_refreshes(s.port, args.repeats, 280)
    finally:
        set_ini_value(ini, "EmpWork", "Break", 1)
    return cases


def print_report(cases, args):
    bare, get, saves = cases["bare"], cases["GET"], cases["saves"]
    print(f"wrk on 127.0.0.1, one session per connection, {args.duration} s per case, {args.employees} employees, "
          f"[web] RequestWorkers={args.workers}; the machine is shared and busy")
    print(f"{'case':<12} {'req/s':>9} {'p50 ms':>8} {'p99 ms':>8} {'bytes':>7} {'failures':>8}")
    for name in ("bare", "GET", "saves"):
        c = cases[name]
        print(f"{name:<12} {c['per_s']:>9.1f} {c['p50']:>8.2f} {c['p99']:>8.2f} {c['bytes']:>7} {c['failures']:>8}")
    ratio = get["per_s"] / bare["per_s"] if bare["per_s"] else 0.0
    print(f"(g)/(a) = {ratio:.3f} (goal >= {GET_RATIO_GOAL}), p99 of (g) {get['p99']:.1f} ms (goal < {GET_P99_GOAL_MS})")
    print(f"(s) {saves.get('saves_per_s', 0):.1f} saves/s ({args.sessions} sessions, goal >= {SAVES_GOAL}), "
          f"save post p50 {saves.get('save_p50', 0):.1f} ms, p99 {saves.get('save_p99', 0):.1f} ms "
          f"(goal < {SAVE_P99_GOAL_MS})")
    for name, goal in (("refresh", REFRESH_GOAL_MS), ("one-break", ONE_BREAK_GOAL_MS)):
        c = cases[name]
        print(f"({name[0]}) {name}: {c['rows']} rows on the grid page, median {c['median']:.1f} ms, "
              f"slowest {c['max']:.1f} ms (goal < {goal})")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--server", default=DEFAULT_SERVER)
    p.add_argument("--admin", default=DEFAULT_ADMIN)
    p.add_argument("--home")
    p.add_argument("--employees", type=int, default=300)
    p.add_argument("--duration", type=seconds, default=10)
    p.add_argument("--connections", type=int, default=16)
    p.add_argument("--sessions", type=int, default=16)
    p.add_argument("--workers", type=int, default=4)
    p.add_argument("--repeats", type=int, default=10)
    args = p.parse_args()
    cases = measure_on_demo_home(args, "zorv-hours-bench-", measure, tools=("wrk",))
    print_report(cases, args)

if __name__ == "__main__":
    main()
