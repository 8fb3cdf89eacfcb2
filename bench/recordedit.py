#!/usr/bin/python3
"""Record editing: the employee details screen in edit state, and the cycle
Edit -> change one field -> Save, against the bare page.

    bench/recordedit.py [--server PATH] [--admin PATH] [--home DIR] [--employees 300]
                        [--duration 10s] [--connections 64] [--sessions 16] [--workers 4]
                        [--field RMVEDTADDRESS1]

One demo home (built with "zorvweb-admin demo --employees N" in a temporary
folder, or in --home DIR, kept and reused), [web] RequestWorkers=--workers and
ReferenceCache=1; wrk with one thread, one connection and one browser session
per thread.
(a) bare   GET of TfrmBare (test build), as bench/http.sh measures its case (a).
Then, on one server, max(CONNECTIONS, SESSIONS) sessions are set up one after
the other: each signs in as hr (GET / for the login page, POST of the login
form with __event=cmdLogin:click), goes to an employee of its own through the
search box of the employee line (cmdFind:click with edtFind = the staff number,
then the lstFound:choose:N of that staff number), and presses Edit
(cmdEdit:click) on the details screen (590). The employees are the first of
hr's employee line (found by stepping with < and >), other than the demo's
logins 1001-1007. Every step's page is checked; each post takes __serial and
__csrf from the page before it. hr's locks left in a kept home by a server
that was killed are released first (zorvweb-admin locks --release hr).
(e) edit GET   CONNECTIONS sessions GET / again and again: the main page with
               the details screen in edit state (bench/recordedit.lua "get").
(c) cycle      the first SESSIONS sessions each run Edit -> change the text
               input --field (default RMVEDTADDRESS1, the address line; a new
               text each time) -> Save again and again (bench/recordedit.lua
               "cycle"); each post is answered 303 and followed by the GET of
               its page. Figures: complete cycles per second, p99 of the save
               post alone (to its 303) and of the save with the GET after it,
               transactions per cycle, and the rows of the outbox
               (EmailDetails) before and after: an address change queues the
               demo's "Address changed" mail to hr.
Each case warms up for 2 s. Transactions: MON$NEXT_TRANSACTION of every
database of the home (isql-fb in the home's Firebird root and lock folder),
read before and after the measured run of (c), less what the reading itself
starts (measured on the idle server just before), divided by the cycles of
the run. Every transaction started counts, read-only ones included (the
pools' connections keep their read transactions, so a read starts none).
Goals: (e)/(a) >= 0.1 with a p99 of (e) under 50 ms; (c) >= 150 cycles/s with
a p99 of the save post under 100 ms.
"""

import argparse
import html
import http.client
import os
import re
import subprocess
import sys
import urllib.parse

from benchlib import DEFAULT_SERVER, ROOT, Server
from mainpage import DEFAULT_ADMIN, WARMUP_SECONDS, measure_bare, measure_on_demo_home, seconds

RECORDEDIT_LUA = os.path.join(ROOT, "bench", "recordedit.lua")
DEFAULT_FIELD = "RMVEDTADDRESS1"
LOGIN_STAFF_NOS = {str(n) for n in range(1001, 1008)}  # the demo's logins
GET_RATIO_GOAL = 0.1     # (e)/(a)
GET_P99_GOAL_MS = 50.0
CYCLES_GOAL = 150.0      # cycles/s of (c)
SAVE_P99_GOAL_MS = 100.0

RESULT = re.compile(r"^RESULT (\S+) (\S+) (\S+) (\d+) (\d+) (\d+)$", re.M)
CYCLES = re.compile(r"^CYCLES (\S+) (\d+)$", re.M)
SAVES = re.compile(r"^SAVES (\d+) (\S+) (\S+) (\S+) (\S+)$", re.M)


class Browser:
    """One browser session on a keep-alive connection: posts carry the
    __serial and __csrf of the last page, a 303 is followed as a browser does."""

    def __init__(self, port):
        self.conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        self.cookie = None
        self.page = ""

    def request(self, method, path, form=None):
        headers = {"Cookie": self.cookie} if self.cookie else {}
        body = None
        if form is not None:
            body = urllib.parse.urlencode(form)
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        self.conn.request(method, path, body, headers)
        r = self.conn.getresponse()
        text = r.read().decode("utf-8", "replace")
        sid = re.search(r"zwsid=([0-9a-f]+)", r.getheader("Set-Cookie") or "")
        if sid:
            self.cookie = "zwsid=" + sid.group(1)
        if r.status == 303:
            return self.request("GET", r.getheader("Location"))
        if r.status != 200:
            raise RuntimeError(f"{method} {path}: status {r.status}")
        self.page = text
        return text

    def post(self, event, fields=()):
        serial = re.search(r'name="__serial" value="(\d+)"', self.page)
        csrf = re.search(r'name="__csrf" value="([0-9a-f]+)"', self.page)
        if not (serial and csrf):
            raise RuntimeError(f"no __serial or __csrf on the page before {event}")
        form = [("__serial", serial.group(1)), ("__csrf", csrf.group(1)), ("__event", event)] + list(fields)
        return self.request("POST", "/", form)

    def shown_staff_no(self):
        m = re.search(r'id="lblStaffno"[^>]*>([^<]*)<', self.page)
        return html.unescape(m.group(1)) if m else None

    def editing(self):
        return 'name="RMVEDTADDRESS1"' in self.page and 'id="cmdSave"' in self.page


def sign_in_as_hr(port):
    b = Browser(port)
    b.request("GET", "/")
    b.post("cmdLogin:click", [("edtLogin", "hr"), ("edtStaffno", "1003"), ("edtPassword", "hr")])
    if b.shown_staff_no() is None:
        raise RuntimeError("hr did not get the main page after signing in")
    return b


def employees_to_edit(port, count):
    """The first count staff numbers of hr's employee line (stepping with
    < to its start, then with >), other than those of the demo's logins (hr may not edit the own record, and the
    other logins are left alone)."""
    b = sign_in_as_hr(port)
    previous = None
    while b.shown_staff_no() != previous:  # to the first of the set
        previous = b.shown_staff_no()
        b.post("cmdPrev:click")
    found, previous = [], None
    while len(found) < count and b.shown_staff_no() != previous:
        previous = b.shown_staff_no()
        if previous not in LOGIN_STAFF_NOS and previous not in found:
            found.append(previous)
        b.post("cmdNext:click")
    b.conn.close()
    if len(found) < count:
        raise RuntimeError(f"hr reaches only {len(found)} employees without a login")
    return found


def open_for_edit(port, staff_no):
    """A session signed in as hr, on staff_no's details screen in edit state;
    its cookie."""
    b = sign_in_as_hr(port)
    b.post("cmdFind:click", [("edtFind", staff_no)])
    items = re.findall(r'value="lstFound:choose:(\d+)"[^>]*>[^<]*\(([^)<]*)\)</button>', b.page)
    choice = next((i for i, s in items if html.unescape(s) == staff_no), None)
    if choice is None:
        raise RuntimeError(f"the search for {staff_no} does not list it")
    b.post(f"lstFound:choose:{choice}")
    if b.shown_staff_no() != staff_no:
        raise RuntimeError(f"choosing {staff_no} in the search shows {b.shown_staff_no()}")
    b.post("cmdEdit:click")
    if not b.editing():
        raise RuntimeError(f"Edit on {staff_no} did not lead to edit state")
    b.conn.close()
    return b.cookie


def set_up_sessions(port, count, sessions_file):
    with open(sessions_file, "w") as f:
        for staff_no in employees_to_edit(port, count):
            f.write(f"{open_for_edit(port, staff_no)} {staff_no}\n")


def wrk_edit(port, connections, seconds_, sessions_file, mode, field=DEFAULT_FIELD):
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", f"-d{seconds_}s", "--timeout", "5s",
           "-s", RECORDEDIT_LUA, f"http://127.0.0.1:{port}/", "--", sessions_file, mode, field]
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    r = RESULT.search(out)
    if not r:
        raise RuntimeError("wrk printed no RESULT line:\n" + out)
    figures = {"per_s": float(r.group(1)), "p50": float(r.group(2)), "p99": float(r.group(3)),
               "failures": int(r.group(4)), "requests": int(r.group(5)), "bytes": int(r.group(6))}
    c, s = CYCLES.search(out), SAVES.search(out)
    if mode == "cycle":
        if not (c and s):
            raise RuntimeError("wrk printed no CYCLES or SAVES line:\n" + out)
        figures.update(cycles_per_s=float(c.group(1)), cycles=int(c.group(2)), saves=int(s.group(1)),
                       save_p50=float(s.group(2)), save_p99=float(s.group(3)),
                       save_page_p50=float(s.group(4)), save_page_p99=float(s.group(5)))
    return figures


def isql(home, database, sql):
    """The output of sql run by isql-fb on a database of the home, beside the
    server (the home's Firebird root and lock folder)."""
    env = dict(os.environ, FIREBIRD=os.path.join(home, "firebird", "root"),
               FIREBIRD_LOCK=os.path.join(home, "firebird", "lock"))
    return subprocess.run(["isql-fb", "-q", "-u", "SYSDBA", os.path.join(home, "data", database)], env=env,
                          check=True, input=sql + "\n", stdout=subprocess.PIPE, text=True).stdout


def isql_number(home, database, sql):
    """The number sql (one row: 'N', number) reads."""
    out = isql(home, database, sql)
    m = re.search(r"\bN\s+(\d+)", out)
    if not m:
        raise RuntimeError(f"{database}: no figure from {sql}:\n{out}")
    return int(m.group(1))


def next_transactions(home):
    """MON$NEXT_TRANSACTION of every database of the home, by file name."""
    return {name: isql_number(home, name, "select 'N', mon$next_transaction from mon$database;")
            for name in sorted(os.listdir(os.path.join(home, "data"))) if name.endswith(".fdb")}


def outbox_rows(home):
    return isql_number(home, "central.fdb", "select 'N', count(*) from EmailDetails;")


def transactions_during(home, run):
    """run() and the transactions started meanwhile in each database, less
    those of the readings themselves."""
    first = next_transactions(home)
    before = next_transactions(home)
    figures = run()
    after = next_transactions(home)
    own = {db: before[db] - first[db] for db in before}
    return figures, {db: after[db] - before[db] - own[db] for db in before}


def measure(args, home, sessions_file):
    cases = {}
    with Server(server=args.server, home=home, start_page="TfrmBare") as s:
        cases["bare"] = measure_bare(s.port, args.connections, args.duration)
    # A server stopped without ending its sessions leaves hr's locks behind in a kept home.
    subprocess.run([args.admin, "locks", "--home", home, "--release", "hr"], check=True, stdout=subprocess.DEVNULL)
    with Server(server=args.server, home=home) as s:
        set_up_sessions(s.port, max(args.connections, args.sessions), sessions_file)
        wrk_edit(s.port, args.connections, WARMUP_SECONDS, sessions_file, "get")
        cases["edit GET"] = wrk_edit(s.port, args.connections, args.duration, sessions_file, "get")
        wrk_edit(s.port, args.sessions, WARMUP_SECONDS, sessions_file, "cycle", args.field)
        cases["outbox before"] = outbox_rows(home)
        cases["cycle"], cases["transactions"] = transactions_during(
            home, lambda: wrk_edit(s.port, args.sessions, args.duration, sessions_file, "cycle", args.field))
        cases["outbox after"] = outbox_rows(home)
    return cases


def print_report(cases, args):
    print(f"wrk on 127.0.0.1, one hr session per connection, {args.duration} s per case, {args.employees} employees, "
          f"[web] RequestWorkers={args.workers}, each save changes {args.field}")
    print(f"{'case':<22} {'conns':>5} {'req/s':>8} {'p50 ms':>8} {'p99 ms':>8} {'bytes':>7} {'failures':>8} {'ratio':>6}")
    bare = cases["bare"]["per_s"]
    for name, conns in (("bare", args.connections), ("edit GET", args.connections), ("cycle", args.sessions)):
        c = cases[name]
        print(f"{name:<22} {conns:>5} {c['per_s']:8.0f} {c['p50']:8.2f} {c['p99']:8.2f} {c['bytes']:7d} "
              f"{c['failures']:8d} {c['per_s'] / bare:6.3f}")
    cycle = cases["cycle"]
    print(f"cycles: {cycle['cycles_per_s']:.1f}/s ({cycle['cycles']} in {args.duration} s); save post p50 "
          f"{cycle['save_p50']:.2f} ms, p99 {cycle['save_p99']:.2f} ms; save post + its GET p50 "
          f"{cycle['save_page_p50']:.2f} ms, p99 {cycle['save_page_p99']:.2f} ms")
    started = cases["transactions"]
    if cycle["cycles"] > 0:
        per_cycle = ", ".join(f"{db} {n / cycle['cycles']:.2f}" for db, n in started.items() if n)
        print(f"transactions started per cycle: {per_cycle or 'none'} "
              f"(total {sum(started.values()) / cycle['cycles']:.2f})")
    print(f"outbox (EmailDetails) rows: {cases['outbox before']} before the measured cycles, "
          f"{cases['outbox after']} after")
    print()
    edit = cases["edit GET"]
    checks = [
        (f"(e)/(a) {edit['per_s'] / bare:.3f} (goal >= {GET_RATIO_GOAL})", edit["per_s"] / bare >= GET_RATIO_GOAL),
        (f"p99 of (e) {edit['p99']:.2f} ms (goal < {GET_P99_GOAL_MS:.0f} ms)", edit["p99"] < GET_P99_GOAL_MS),
        (f"(c) {cycle['cycles_per_s']:.1f} cycles/s (goal >= {CYCLES_GOAL:.0f})", cycle["cycles_per_s"] >= CYCLES_GOAL),
        (f"p99 of the save post {cycle['save_p99']:.2f} ms (goal < {SAVE_P99_GOAL_MS:.0f} ms)",
         cycle["save_p99"] < SAVE_P99_GOAL_MS),
    ]
    for text, met in checks:
        print(f"{text}  {'met' if met else 'MISSED'}")
    failed = sum(cases[name]["failures"] for name in ("bare", "edit GET", "cycle"))
    if failed:
        print(f"{failed} failed responses: the figures do not count")
    return 0 if all(met for _, met in checks) and not failed else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--admin", default=DEFAULT_ADMIN)
    ap.add_argument("--home", help="demo home to use (built there when it holds none); default: a temporary one")
    ap.add_argument("--employees", type=int, default=300)
    ap.add_argument("--duration", type=seconds, default=10)
    ap.add_argument("--connections", type=int, default=int(os.environ.get("CONNECTIONS", 64)),
                    help="sessions of the edit GET case")
    ap.add_argument("--sessions", type=int, default=16, help="sessions of the edit cycle case")
    ap.add_argument("--workers", type=int, default=4, help="[web] RequestWorkers")
    ap.add_argument("--field", default=DEFAULT_FIELD,
                    help="the text input of the details screen each save changes (RMVEDTJOBTITLE: one that "
                         "sends no notification)")
    args = ap.parse_args()
    cases = measure_on_demo_home(args, "zorvweb-recordedit-", measure)
    return print_report(cases, args)


if __name__ == "__main__":
    sys.exit(main())
