#!/usr/bin/python3
"""Memory of a Release server: signed-in sessions at rest, a burst of
concurrent sign-ins, and (optionally) a soak of signed-in sessions clicking.

    bench/memory.py [--server PATH] [--admin PATH] [--home DIR]
                    [--sessions 300] [--burst 32] [--settle 75]
                    [--soak-minutes 0] [--soak-sessions 500]

(1) sessions  SESSIONS sign-ins one after another (the demo users in turn),
              each ending on the main page and then left idle, after a
              warm-up of 40 that is not counted (thread stacks and allocator
              arenas of the first requests). VmRSS before and after the
              sessions have come to rest (idle for a minute, a session's main
              page is closed and its next request opens it again from the
              session; the server gives freed memory back every 15 s): KB per
              signed-in session at rest. Goal: at most 50 KB.
(2) burst     BURST sign-ins at the same moment, each on its own connection,
              on a fresh server: VmRSS before, at its highest during the burst
              and then every 5 s for up to SETTLE seconds. Goal: back within
              60 MB of the level before within a minute.
(3) soak      with --soak-minutes M: SOAK-SESSIONS sessions sign in (bench/
              session.lua, as bench/mainpage.py does) and then, for M minutes,
              alternate 30 s of main-page GETs and 30 s of steps (">", a post
              and the GET its redirect leads to), all sessions at once. VmRSS
              after each half minute; errors and timeouts counted. Goals: 0
              errors, 0 unanswered requests, RSS growth after the first minute
              below 10 %. All clients come from 127.0.0.1, so for this case
              [web] MaxConnectionsPerAddress is raised to the session count.
Every case runs its own server on 127.0.0.1, port 0, on one demo home (--home,
kept, or a temporary one), with the server's default settings.
"""

import argparse
import http.client
import os
import shutil
import sys
import tempfile
import threading
import time

from benchlib import DEFAULT_SERVER, Server
from logins import DEFAULT_ADMIN, DEMO_USERS, LoginFailed, login_once, prepare_home
from mainpage import wrk

SESSION_GOAL_KB = 50
BURST_GOAL_MB = 60
BURST_WITHIN_S = 60
SOAK_GROWTH_GOAL = 0.10
WARMUP_SIGN_INS = 40
SOAK_PHASE_S = 30
# Sessions rest after a minute idle; the sweep and the return of memory run every 15 s.
REST_WAIT_S = 95
SOAK_SIGN_IN_S = 45


def sign_in(port, count, start=0):
    """count sign-ins, each on its own connection, one after another."""
    for i in range(start, start + count):
        login, staff_no = DEMO_USERS[i % len(DEMO_USERS)]
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        try:
            login_once(conn, login, staff_no)
        finally:
            conn.close()


def measure_sessions(server, home, count):
    with Server(server=server, home=home) as s:
        sign_in(s.port, WARMUP_SIGN_INS)
        time.sleep(REST_WAIT_S)
        before = s.rss_kb()
        t0 = time.monotonic()
        sign_in(s.port, count, WARMUP_SIGN_INS)
        elapsed = time.monotonic() - t0
        busy = s.rss_kb()
        time.sleep(REST_WAIT_S)
        after = s.rss_kb()
    per = (after - before) / count
    ok = per <= SESSION_GOAL_KB
    print(f"(1) {count} signed-in sessions in {elapsed:.1f} s: VmRSS {before / 1024:.1f} MiB before, "
          f"{busy / 1024:.1f} MiB just after (+{(busy - before) / count:.1f} KB each), "
          f"{after / 1024:.1f} MiB at rest: {per:.1f} KB per session (goal <= {SESSION_GOAL_KB} KB) "
          f"{'met' if ok else 'MISSED'}")
    return ok


def measure_burst(server, home, burst, settle):
    with Server(server=server, home=home) as s:
        sign_in(s.port, 2)
        time.sleep(1.0)
        before = s.rss_kb()
        failures = []
        gate = threading.Barrier(burst)

        def one(i):
            gate.wait()
            login, staff_no = DEMO_USERS[i % len(DEMO_USERS)]
            conn = http.client.HTTPConnection("127.0.0.1", s.port, timeout=60)
            try:
                login_once(conn, login, staff_no)
            except (LoginFailed, OSError, http.client.HTTPException) as e:
                failures.append(str(e))
            finally:
                conn.close()

        threads = [threading.Thread(target=one, args=(i,), daemon=True) for i in range(burst)]
        peak = before
        for t in threads:
            t.start()
        while any(t.is_alive() for t in threads):
            peak = max(peak, s.rss_kb())
            time.sleep(0.05)
        done = time.monotonic()
        samples = []
        back_after = None
        while time.monotonic() - done < settle:
            time.sleep(5)
            rss = s.rss_kb()
            samples.append((time.monotonic() - done, rss))
            if back_after is None and rss - before <= BURST_GOAL_MB * 1024:
                back_after = samples[-1][0]
    ok = not failures and back_after is not None and back_after <= BURST_WITHIN_S
    trail = ", ".join(f"{t:.0f} s {rss / 1024:.0f}" for t, rss in samples)
    print(f"(2) burst of {burst} sign-ins ({len(failures)} failed): VmRSS before {before / 1024:.1f} MiB, "
          f"highest {peak / 1024:.1f} MiB; after it (MiB): {trail}")
    print(f"    back within {BURST_GOAL_MB} MB of before "
          f"{'after %.0f s' % back_after if back_after is not None else 'never'} "
          f"(goal within {BURST_WITHIN_S} s) {'met' if ok else 'MISSED'}")
    return ok


def measure_soak(server, home, sessions, minutes):
    sessions_file = os.path.join(tempfile.gettempdir(), f"zorvweb-soak-{os.getpid()}.txt")
    errors = timeouts = 0
    trail = []
    one_address = {"MaxConnectionsPerAddress": sessions + 16}
    with Server(server=server, home=home, web_settings=one_address) as s:
        # Hundreds of sign-ins at once queue for the password hash: one long
        # round, in which a thread stops once signed in, lets them all finish.
        signed = wrk(s.port, sessions, SOAK_SIGN_IN_S, ["main", sessions_file, "signin"], timeout="60s")
        if signed["signed_in"] != sessions:
            raise RuntimeError(f"only {signed['signed_in']} of {sessions} sessions signed in")
        start = time.monotonic()
        phase = 0
        while time.monotonic() - start < minutes * 60:
            mode = "main" if phase % 2 == 0 else "step"
            r = wrk(s.port, sessions, SOAK_PHASE_S, [mode, sessions_file], timeout="10s")
            errors += r["failures"]
            trail.append((time.monotonic() - start, s.rss_kb(), r["per_s"]))
            phase += 1
    os.remove(sessions_file)
    first_minute = next((rss for t, rss, _ in trail if t >= 60), trail[-1][1])
    growth = (trail[-1][1] - first_minute) / first_minute
    ok = errors == 0 and growth < SOAK_GROWTH_GOAL
    print(f"(3) soak: {sessions} signed-in sessions, {minutes} min of main-page GETs and steps in turns of "
          f"{SOAK_PHASE_S} s: {errors} errors or unanswered requests")
    print("    VmRSS (MiB) by minute: " + ", ".join(f"{t / 60:.1f} {rss / 1024:.0f}" for t, rss, _ in trail))
    print(f"    growth after the first minute {100 * growth:.1f} % (goal < {100 * SOAK_GROWTH_GOAL:.0f} %) "
          f"{'met' if ok else 'MISSED'}")
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--admin", default=DEFAULT_ADMIN)
    ap.add_argument("--home", help="demo home to use (built there when it holds none); default: a temporary one")
    ap.add_argument("--sessions", type=int, default=300, help="0 skips (1)")
    ap.add_argument("--burst", type=int, default=32, help="0 skips (2)")
    ap.add_argument("--settle", type=int, default=75, help="seconds to follow VmRSS after the burst")
    ap.add_argument("--soak-minutes", type=int, default=0)
    ap.add_argument("--soak-sessions", type=int, default=500)
    args = ap.parse_args()
    if not os.access(args.server, os.X_OK):
        sys.exit(f"no server at {args.server} (run bench/run-all.sh)")

    scratch = None if args.home else tempfile.mkdtemp(prefix="zorvweb-memory-")
    home = os.path.abspath(args.home or os.path.join(scratch, "home"))
    try:
        prepare_home(args.admin, home)
        ok = True
        if args.sessions:
            ok = measure_sessions(args.server, home, args.sessions)
        if args.burst:
            ok = measure_burst(args.server, home, args.burst, args.settle) and ok
        if args.soak_minutes:
            if not shutil.which("wrk"):
                sys.exit("wrk is not installed")
            ok = measure_soak(args.server, home, args.soak_sessions, args.soak_minutes) and ok
        return 0 if ok else 1
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
