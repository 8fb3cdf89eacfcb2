#!/usr/bin/python3
"""Doctors' hours claims: the claim page against the bare page, and saving a
claim month.

    bench/nchd.py [--server PATH] [--admin PATH] [--home DIR] [--duration 10s]
                  [--connections 64] [--saves 200]

One demo home (built with "zorvweb-admin demo" in a temporary folder, or in
--home DIR, kept and reused), [web] ReferenceCache=1.
(a) bare   GET of TfrmBare (test build), as bench/mainpage.py measures it.
(g) claim  CONNECTIONS sessions, each signed in as the demo doctor (1007) and
           shown the claim page of the open month (the bar item "NCHD"),
           GET / again and again (bench/nchd.lua): one week of the claim grid.
           Figures: requests/s, p50, p99, average page bytes.
(s) save   one session posts cmdSave:click on the claim page --saves times,
           each with one hour cell changed (a five-week month when the open
           month has five weeks); every post is followed by its GET.
Goals: (g)/(a) >= 0.1 with a p99 of (g) under 50 ms and pages of at most
40 KB; (s) >= 50 saves/s.
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
import time

from benchlib import DEFAULT_SERVER, ROOT, Server
from mainpage import DEFAULT_ADMIN, measure_bare, prepare_home, seconds, set_ini_value
from recordedit import Browser

import subprocess

NCHD_LUA = os.path.join(ROOT, "bench", "nchd.lua")
RESULT = re.compile(r"^RESULT (\S+) (\S+) (\S+) (\d+) (\d+) (\d+)$", re.M)
RATIO_GOAL = 0.1
P99_GOAL_MS = 50.0
PAGE_GOAL_BYTES = 40 * 1024
SAVES_GOAL = 50.0


def open_claim(port):
    """A browser session of the demo doctor on the claim page."""
    b = Browser(port)
    b.request("GET", "/")
    b.post("cmdLogin:click", [("edtLogin", "doctor"), ("edtStaffno", "1007"), ("edtPassword", "doctor")])
    panel = re.search(r'value="(OutMain:panel:\d+)"[^>]*>(?:(?!</button>).)*Doctors', b.page, re.S)
    if panel:
        b.post(panel.group(1))
    item = re.search(r'value="(OutMain:item:\d+:\d+)"[^>]*>(?:(?!</button>).)*NCHD</', b.page, re.S)
    if not item:
        raise RuntimeError("the doctor's bar has no NCHD item")
    b.post(item.group(1))
    if 'id="grdMain"' not in b.page:
        raise RuntimeError("the NCHD item did not open the claim page")
    return b


def measure_claim_get(port, connections, duration):
    sessions = [open_claim(port) for _ in range(connections)]
    with tempfile.NamedTemporaryFile("w", delete=False, suffix=".sessions") as f:
        f.write("\n".join(b.cookie for b in sessions) + "\n")
        path = f.name
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", "-s", NCHD_LUA, f"http://127.0.0.1:{port}/", "--", path]
    subprocess.run(cmd[:1] + ["-d2s"] + cmd[1:], check=True, stdout=subprocess.DEVNULL)
    out = subprocess.run(cmd[:1] + [f"-d{duration}s"] + cmd[1:], check=True, stdout=subprocess.PIPE, text=True).stdout
    os.remove(path)
    m = RESULT.search(out)
    if not m:
        raise RuntimeError("wrk printed no RESULT line:\n" + out)
    return {"per_s": float(m.group(1)), "p50": float(m.group(2)), "p99": float(m.group(3)),
            "failures": int(m.group(4)), "requests": int(m.group(5)), "bytes": int(m.group(6))}


def measure_saves(port, count):
    b = open_claim(port)
    codes = ["UR", "X"]
    start = time.monotonic()
    for i in range(count):
        b.post("cmdSave:click", [("grdMain_0_20", codes[i % 2])])
        if "The claim has been saved." not in b.page:
            raise RuntimeError(f"save {i} was not reported as saved")
    elapsed = time.monotonic() - start
    return {"per_s": count / elapsed, "saves": count}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--server", default=DEFAULT_SERVER)
    p.add_argument("--admin", default=DEFAULT_ADMIN)
    p.add_argument("--home")
    p.add_argument("--duration", type=seconds, default=10)
    p.add_argument("--connections", type=int, default=64)
    p.add_argument("--saves", type=int, default=200)
    args = p.parse_args()
    folder = None
    home = args.home
    if not home:
        folder = tempfile.mkdtemp(prefix="zorvweb-nchd-")
        home = os.path.join(folder, "home")
    prepare_home(args.admin, home, 300)
    set_ini_value(os.path.join(home, "zorvweb.ini"), "web", "ReferenceCache", 1)
    try:
        with Server(server=args.server, home=home, start_page="TfrmBare") as s:
            bare = measure_bare(s.port, args.connections, args.duration)
        with Server(server=args.server, home=home) as s:
            claim = measure_claim_get(s.port, args.connections, args.duration)
            saves = measure_saves(s.port, args.saves)
    finally:
        if folder:
            shutil.rmtree(folder, ignore_errors=True)
    ratio = claim["per_s"] / bare["per_s"] if bare["per_s"] else 0
    print(f"{'case':<10} {'req/s':>9} {'p50 ms':>8} {'p99 ms':>8} {'bytes':>7} {'failures':>8}")
    for name, r in (("bare", bare), ("claim", claim)):
        print(f"{name:<10} {r['per_s']:>9.1f} {r['p50']:>8.2f} {r['p99']:>8.2f} {r['bytes']:>7} {r['failures']:>8}")
    print(f"claim/bare {ratio:.3f} (goal >= {RATIO_GOAL}), p99 {claim['p99']:.1f} ms (goal < {P99_GOAL_MS}), "
          f"page {claim['bytes']} bytes (goal <= {PAGE_GOAL_BYTES})")
    print(f"saves of a claim month: {saves['per_s']:.1f}/s over {saves['saves']} (goal >= {SAVES_GOAL})")
    ok = (ratio >= RATIO_GOAL and claim["p99"] < P99_GOAL_MS and claim["bytes"] <= PAGE_GOAL_BYTES
          and saves["per_s"] >= SAVES_GOAL and claim["failures"] == 0)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
