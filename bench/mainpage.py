#!/usr/bin/python3
"""Main page throughput: GET of the main page of signed-in sessions and a step to
the next employee (">"), against the bare page, for demo homes of several
sizes, and for a second server build ("before") in the same run.

    bench/mainpage.py [--server PATH] [--before PATH] [--admin PATH] [--home DIR]
                      [--employees 300,3000] [--duration 10s] [--connections 64]
                      [--workers 4] [--cache-cases]

Every case is wrk with CONNECTIONS threads and connections, one browser
session per keep-alive connection (bench/session.lua). For each demo size and
each server (--before first when given, then --server), in the same demo home:
(a) bare    GET of TfrmBare (a page with one label, test build), measured as
            bench/http.sh measures its case (a): the baseline.
(m) main    each session signs in as supervisor, hr or admin (GET / for the
            login page, POST of the login form with __event=cmdLogin:click,
            the answer renews the session id), then GETs / again and again:
            the main page with the navigation bar, the employee line and the
            record screen. bench/session.lua "main".
(s) step    the sessions of (m), on the same server, POST the ">" of the
            employee line (__event=cmdNext:click) again and again, turning to
            "<" at an end of their set and back at the other end: the answer
            is the main page of the next employee. bench/session.lua "step".
            A step is the post and, when it is answered with a redirect, the
            GET that follows: its figure is steps per second, not requests.
With --cache-cases, two more cases of the server (--server only):
(n) main, no cache: as (m) with [web] ReferenceCache=0 in zorvweb.ini, so
            every request reads the reference tables from the database.
(w) main, 32 workers: (m) with the server's default [web] RequestWorkers
            (32) instead of --workers (default 4, as suits the 2 cores here).
For (m) the sign-ins happen in sign-in rounds (each twice as long as the one
before, until every session is signed in), followed by a warm-up of main-page
GETs; the measured run continues those sessions and only GETs. (s) warms up
for 2 s and is measured on the same sessions. A response that is not the main
page of the session (no id="lblStaffno", the login page, an error status) or
a wrk timeout is a failure.
Each demo home is built with "zorvweb-admin demo --employees N" in a temporary
folder (or in --home DIR/N, kept and reused when it already holds one).
Figures are quoted as ratios to (a) of the same server in the same home; the
machine is shared and noisy. Goals: (m)/(a) of --server within 5 % of that of
--before, and a step costing at most 1.5 times a main-page GET ((m)/(s) <= 1.5),
at every size.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from benchlib import DEFAULT_SERVER, ROOT, Server

DEFAULT_ADMIN = os.path.join(ROOT, "build", "bench", "src", "tools", "zorvweb-admin")
SESSION_LUA = os.path.join(ROOT, "bench", "session.lua")
WARMUP_SECONDS = 2
SIGN_IN_SECONDS = 5      # the first sign-in round; 64 Argon2id checks alone take about 1.5 s of both cores
SIGN_IN_ROUNDS = 5       # rounds, each twice as long as the one before, before giving up
SIGN_IN_TIMEOUT = "10s"  # a login waits behind the other sessions' password checks

RATIO_GOAL = 0.15        # (m)/(a)
P99_GOAL_MS = 50.0       # p99 of (m)
GET_KEPT_GOAL = 0.95     # (m)/(a) of --server against that of --before
STEP_COST_GOAL = 1.5     # (m)/(s): a step costs at most this many main-page GETs

RESULT = re.compile(r"^RESULT (\S+) (\S+) (\S+) (\d+) (\d+) (\d+)$", re.M)
SESSIONS = re.compile(r"^SESSIONS (\d+) (\d+) (\d+) (\d+)$", re.M)
CYCLES = re.compile(r"^CYCLES (\S+) (\d+)$", re.M)


def set_ini_value(path, section, key, value):
    """Sets key=value in section of an INI file (names compared without case):
    replaces the key's line, else adds it under the section's header, else
    appends the section."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    header = re.compile(r"^\s*\[\s*" + re.escape(section) + r"\s*\]\s*$", re.I)
    entry = re.compile(r"^\s*" + re.escape(key) + r"\s*=", re.I)
    start = next((i for i, line in enumerate(lines) if header.match(line)), None)
    if start is None:
        lines += ["", f"[{section}]", f"{key}={value}"]
    else:
        end = next((i for i in range(start + 1, len(lines)) if lines[i].lstrip().startswith("[")), len(lines))
        at = next((i for i in range(start + 1, end) if entry.match(lines[i])), None)
        if at is None:
            lines.insert(start + 1, f"{key}={value}")
        else:
            lines[at] = f"{key}={value}"
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def wrk(port, connections, seconds, args, timeout="5s"):
    """One wrk run of bench/session.lua; the figures of its RESULT line and,
    in mode "main", of its SESSIONS line."""
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", f"-d{seconds}s", "--timeout", timeout,
           "-s", SESSION_LUA, f"http://127.0.0.1:{port}/", "--"] + args
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    m = RESULT.search(out)
    if not m:
        raise RuntimeError("wrk printed no RESULT line:\n" + out)
    figures = {"per_s": float(m.group(1)), "p50": float(m.group(2)), "p99": float(m.group(3)),
               "failures": int(m.group(4)), "requests": int(m.group(5)), "bytes": int(m.group(6))}
    s = SESSIONS.search(out)
    if s:
        figures.update(signed_in=int(s.group(1)), sign_ins=int(s.group(2)), wrong=int(s.group(3)),
                       timeouts=int(s.group(4)))
    c = CYCLES.search(out)
    if c:
        figures["cycles_per_s"] = float(c.group(1))
    return figures


def measure_bare(port, connections, seconds):
    wrk(port, connections, WARMUP_SECONDS, ["get"])
    return wrk(port, connections, seconds, ["get"])


def measure_main(port, connections, seconds, sessions_file):
    """Signs every session in (rounds in which a thread stops once signed in,
    so the sign-ins do not compete with main-page GETs), warms up with GETs
    of the main page, then measures GETs on those sessions."""
    if os.path.exists(sessions_file):
        os.remove(sessions_file)
    warm = None
    for round_ in range(SIGN_IN_ROUNDS):
        # A round that ends cuts off the sign-ins under way, so a longer one follows.
        length = SIGN_IN_SECONDS << round_
        warm = wrk(port, connections, length, ["main", sessions_file, "signin"], timeout=SIGN_IN_TIMEOUT)
        print(f"  signed in after a {length} s round: {warm['signed_in']} of {connections} sessions", file=sys.stderr)
        if warm["signed_in"] == connections:
            break
    else:
        raise RuntimeError(f"only {warm['signed_in']} of {connections} sessions signed in during the warm-up "
                           f"({warm['failures']} failures in its last round)")
    wrk(port, connections, WARMUP_SECONDS, ["main", sessions_file])
    return wrk(port, connections, seconds, ["main", sessions_file])


def measure_step(port, connections, seconds, sessions_file):
    """Steps through the employees on the sessions (m) signed in and measured.
    A step is complete when its page has arrived: the answer to the post, or
    the GET its redirect leads to, so per_s counts steps, not requests."""
    wrk(port, connections, WARMUP_SECONDS, ["step", sessions_file])
    figures = wrk(port, connections, seconds, ["step", sessions_file])
    figures["requests_per_s"] = figures["per_s"]
    figures["per_s"] = figures.get("cycles_per_s", figures["per_s"])
    return figures


def measure_server(server, home, args, sessions_file, cache_cases):
    """The cases (a), (m), (s) and, with cache_cases, (n) and (w) of one server
    in one demo home."""
    ini = os.path.join(home, "zorvweb.ini")
    cases = {}
    set_ini_value(ini, "web", "ReferenceCache", 1)
    set_ini_value(ini, "web", "RequestWorkers", args.workers or 32)
    with Server(server=server, home=home, start_page="TfrmBare") as s:
        cases["bare"] = measure_bare(s.port, args.connections, args.duration)
    with Server(server=server, home=home) as s:
        cases["main"] = measure_main(s.port, args.connections, args.duration, sessions_file)
        cases["step"] = measure_step(s.port, args.connections, args.duration, sessions_file)
    if cache_cases:
        runs = [("main, no cache", 0, args.workers)]
        if args.workers:
            runs.append(("main, 32 workers", 1, 0))
        for name, cache, workers in runs:
            set_ini_value(ini, "web", "ReferenceCache", cache)
            set_ini_value(ini, "web", "RequestWorkers", workers or 32)
            with Server(server=server, home=home) as s:
                cases[name] = measure_main(s.port, args.connections, args.duration, sessions_file)
    return cases


def seconds(text):
    """A duration as wrk takes it: 10, 10s, 2m or 1h."""
    m = re.fullmatch(r"(\d+)([smh]?)", text.strip())
    if not m or int(m.group(1)) < 1:
        raise argparse.ArgumentTypeError(f"not a duration: {text}")
    return int(m.group(1)) * {"": 1, "s": 1, "m": 60, "h": 3600}[m.group(2)]


def prepare_home(admin, home, employees):
    """A demo home: home when it holds an installation, else one built there."""
    if os.path.isfile(os.path.join(home, "zorvweb.ini")):
        return
    if not os.access(admin, os.X_OK):
        sys.exit(f"no zorvweb-admin at {admin} (run bench/run-all.sh)")
    subprocess.run([admin, "demo", "--home", home, "--employees", str(employees)], check=True,
                   stdout=subprocess.DEVNULL)


def measure_on_demo_home(args, prefix, measure, tools=("wrk", "isql-fb")):
    """Checks that args.server, args.admin and the tools exist, then runs
    measure(args, home, sessions_file) on the demo home args.home (built with
    args.employees when it holds none; default: a temporary one) with [web]
    RequestWorkers=args.workers and the reference cache on. Returns what
    measure returns; the temporary folder goes afterwards."""
    for path in (args.server, args.admin):
        if not os.access(path, os.X_OK):
            sys.exit(f"no program at {path} (build the targets zorvweb and zorvweb-admin of build/bench)")
    for tool in tools:
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed")
    scratch = tempfile.mkdtemp(prefix=prefix)
    home = os.path.abspath(args.home or os.path.join(scratch, "home"))
    try:
        prepare_home(args.admin, home, args.employees)
        ini = os.path.join(home, "zorvweb.ini")
        set_ini_value(ini, "web", "RequestWorkers", args.workers)
        set_ini_value(ini, "web", "ReferenceCache", 1)
        return measure(args, home, os.path.join(scratch, "sessions"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)



# --- Signing a browser session in and opening a page of the navigation bar
# (bench/hours.py, bench/status.py). ---

NAV_PANEL = re.compile(r'value="OutMain:panel:(\d+)"')


def sign_in(port, login, staff_no):
    """A browser session of login (password = login) on its main page."""
    from recordedit import Browser  # recordedit imports this module
    b = Browser(port)
    b.request("GET", "/")
    b.post("cmdLogin:click", [("edtLogin", login), ("edtStaffno", staff_no), ("edtPassword", login)])
    if b.shown_staff_no() is None:
        raise RuntimeError(f"{login} did not get the main page after signing in")
    return b


def open_bar_item(port, login, staff_no, caption, page_id):
    """A session of login on the page the navigation bar item caption opens
    (the panels are opened in turn until one shows it); page_id is an id the
    page must show."""
    item = re.compile(r'value="OutMain:item:(\d+):(\d+)"[^>]*>(?:(?!</button>).)*' + re.escape(caption), re.S)
    b = sign_in(port, login, staff_no)
    m = item.search(b.page)
    for panel in NAV_PANEL.findall(b.page):
        if m:
            break
        b.post(f"OutMain:panel:{panel}")
        m = item.search(b.page)
    if not m:
        raise RuntimeError(f"no {caption} item for {login}")
    b.post(f"OutMain:item:{m.group(1)}:{m.group(2)}")
    if f'id="{page_id}"' not in b.page:
        raise RuntimeError(f"{caption} did not open the page with {page_id} for {login}")
    return b


def wrk_result(out):
    """The figures of the RESULT line a bench/*.lua script prints at the end."""
    m = RESULT.search(out)
    if not m:
        raise RuntimeError("wrk printed no RESULT line:\n" + out)
    return {"per_s": float(m.group(1)), "p50": float(m.group(2)), "p99": float(m.group(3)),
            "failures": int(m.group(4)), "requests": int(m.group(5)), "bytes": int(m.group(6))}

def print_report(results, args):
    """results: {(employees, server name): cases}, in the order measured."""
    print(f"wrk on 127.0.0.1: {args.connections} connections = {args.connections} sessions "
          f"(signed in as supervisor, hr, admin), {args.duration} s per case, "
          f"[web] RequestWorkers={args.workers or 32} for (m) and (s)")
    print(f"{'employees':>9} {'server':<7} {'case':<17} {'req/s':>9} {'p50 ms':>8} {'p99 ms':>8} "
          f"{'bytes':>7} {'failures':>8} {'ratio':>7}")
    for (employees, server), cases in results.items():
        bare = cases["bare"]["per_s"]
        for name, case in cases.items():
            print(f"{employees:>9} {server:<7} {name:<17} {case['per_s']:9.0f} {case['p50']:8.2f} {case['p99']:8.2f} "
                  f"{case['bytes']:7d} {case['failures']:8d} {case['per_s'] / bare:7.3f}")
    print()
    checks = []
    for (employees, server), cases in results.items():
        main, step, bare = cases["main"]["per_s"], cases["step"]["per_s"], cases["bare"]["per_s"]
        cost = main / step
        print(f"{employees:>5} employees, {server}: (m)/(a) = {main / bare:.3f}, (s)/(a) = {step / bare:.3f}, "
              f"step/GET cost (m)/(s) = {cost:.2f}")
        if server == "after":
            checks.append((f"{employees:>5} employees: step/GET cost {cost:.2f} (goal <= {STEP_COST_GOAL})",
                           cost <= STEP_COST_GOAL))
            before = results.get((employees, "before"))
            if before:
                kept = (main / bare) / (before["main"]["per_s"] / before["bare"]["per_s"])
                checks.append((f"{employees:>5} employees: GET after/before (ratios to (a)) {kept:.3f} "
                               f"(goal >= {GET_KEPT_GOAL})", kept >= GET_KEPT_GOAL))
            checks.append((f"{employees:>5} employees: (m)/(a) {main / bare:.3f} (goal >= {RATIO_GOAL}), "
                           f"p99 of (m) {cases['main']['p99']:.2f} ms (goal < {P99_GOAL_MS:.0f} ms)",
                           main / bare >= RATIO_GOAL and cases["main"]["p99"] < P99_GOAL_MS))
            if "main, no cache" in cases:
                print(f"      (m)/(n) cache on/off = {main / cases['main, no cache']['per_s']:.2f}")
    print()
    for text, met in checks:
        print(f"{text}  {'met' if met else 'MISSED'}")
    failed = sum(c["failures"] for cases in results.values() for c in cases.values())
    sign_ins = sum(c.get("sign_ins", 0) for cases in results.values() for c in cases.values())
    if sign_ins:
        print(f"{sign_ins} sessions signed in again during the measured runs")
    if failed:
        print(f"{failed} failed responses (not the main page, or wrk timeouts of 5 s): the figures do not count")
    return 0 if not failed and not sign_ins and all(met for _, met in checks) else 1


def sizes(text):
    """Demo sizes: "300,3000"."""
    try:
        values = [int(v) for v in text.split(",") if v.strip()]
    except ValueError:
        values = []
    if not values or min(values) < 1:
        raise argparse.ArgumentTypeError(f"not a list of employee counts: {text}")
    return values


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--before", help="a second server build, measured first in the same homes (\"before\")")
    ap.add_argument("--admin", default=DEFAULT_ADMIN)
    ap.add_argument("--home", help="folder of the demo homes, one per size (DIR/300 …), built there when missing "
                                   "and kept; default: temporary ones")
    ap.add_argument("--employees", type=sizes, default=[300, 3000], help="demo sizes: 300,3000")
    ap.add_argument("--duration", type=seconds, default=10, help="length of each measured run: 10, 10s, 1m")
    ap.add_argument("--connections", type=int, default=int(os.environ.get("CONNECTIONS", 64)))
    ap.add_argument("--workers", type=int, default=4,
                    help="[web] RequestWorkers of (m) and (s) (0: the default, 32); "
                         "with --cache-cases (w) repeats (m) with 32 when this is not 0")
    ap.add_argument("--cache-cases", action="store_true", help="also (n) and (w) of --server")
    args = ap.parse_args()
    servers = ([("before", args.before)] if args.before else []) + [("after", args.server)]
    for _, server in servers:
        if not os.access(server, os.X_OK):
            sys.exit(f"no server at {server} (run bench/run-all.sh)")
    if not shutil.which("wrk"):
        sys.exit("wrk is not installed")

    scratch = tempfile.mkdtemp(prefix="zorvweb-mainpage-")
    sessions_file = os.path.join(scratch, "sessions")
    results = {}
    kept_inis = {}
    try:
        for employees in args.employees:
            home = os.path.abspath(os.path.join(args.home or scratch, str(employees)))
            prepare_home(args.admin, home, employees)
            ini = os.path.join(home, "zorvweb.ini")
            with open(ini, "rb") as f:
                kept_inis[ini] = f.read()
            for name, server in servers:
                print(f"{employees} employees, {name}: {server}", file=sys.stderr)
                results[(employees, name)] = measure_server(server, home, args, sessions_file,
                                                            args.cache_cases and name == "after")
    finally:
        if args.home:
            for ini, text in kept_inis.items():
                with open(ini, "wb") as f:
                    f.write(text)
        shutil.rmtree(scratch, ignore_errors=True)
    return print_report(results, args)


if __name__ == "__main__":
    sys.exit(main())
