#!/usr/bin/python3
"""Doctors' hours claims: the claim page and the approvals page against the
bare page, saving a claim month, and one Quick Approve of every awaiting claim.

    bench/nchd.py [--server PATH] [--admin PATH] [--home DIR] [--duration 10s]
                  [--connections 64] [--saves 200] [--claims 300]

One demo home of 400 employees (built with "zorvweb-admin demo" in a temporary
folder, or in --home DIR, kept and reused), [web] ReferenceCache=1 and
[WorkServ] Enabled=1 (an approval writes its pay row). The home is topped up
with isql-fb to --claims awaiting claims of the month the demo's doctors have
submitted: staff without a login get one supervised by "consultant", the
post of a demo doctor and a copy of that doctor's days, header and rota.
(a) bare   GET of TfrmBare (test build), as bench/mainpage.py measures it.
(g) claim  CONNECTIONS sessions, each signed in as the demo doctor (1007) and
           shown the claim page of the open month (the bar item "NCHD"),
           GET / again and again (bench/nchd.lua): one week of the claim grid.
           Figures: requests/s, p50, p99, average page bytes.
(s) save   one session posts cmdSave:click on the claim page --saves times,
           each with one hour cell changed (a five-week month when the open
           month has five weeks); every post is followed by its GET.
(p) approvals  CONNECTIONS sessions, each signed in as the consultant (1006)
           and shown "NCHD Approval", GET / again and again: the list of
           every awaiting claim. Figures as (g).
(q) quick  one consultant session ticks every row of the list and posts
           cmdQuick:click, then cmdQuickYes:click (each post with its page):
           wall time of both. The web database must then hold every claim
           approved, none awaiting, and one pay row per claim period.
Goals: (g)/(a) >= 0.1 with a p99 of (g) under 50 ms and pages of at most
40 KB; (s) >= 50 saves/s; (p)/(a) >= 0.1 with a p99 of (p) under 50 ms;
(q) under 1 s.
"""

import argparse
import datetime
import html
import os
import re
import shutil
import sys
import tempfile
import time

from benchlib import DEFAULT_SERVER, ROOT, Server
from mainpage import DEFAULT_ADMIN, measure_bare, prepare_home, seconds, set_ini_value
from recordedit import Browser, isql, isql_number

import subprocess

NCHD_LUA = os.path.join(ROOT, "bench", "nchd.lua")
RESULT = re.compile(r"^RESULT (\S+) (\S+) (\S+) (\d+) (\d+) (\d+)$", re.M)
RATIO_GOAL = 0.1
P99_GOAL_MS = 50.0
PAGE_GOAL_BYTES = 40 * 1024
SAVES_GOAL = 50.0
QUICK_GOAL_S = 1.0
EMPLOYEES = 400
WEB_DB = "web.fdb"
HOSPITAL_DB = "hospital.fdb"
# Keys of the copied rows: far above the demo's counter, one block per claim.
KEY_BASE = 1_000_000_000
KEY_BLOCK = 1_000_000
LOGIN_PREFIX = "nchdbench"
HOUR_COLUMNS = ",".join(f"A{h}" for h in range(24))
DAY_COLUMNS = f"DDATE,{HOUR_COLUMNS},IHOURS,IONCALL,ITOTAL,IUR,IAL,IANNUAL,ISL,IAD,ICALLIN"
HEADER_COLUMNS = ("DSUBMIT,AMONTHYEAR,LAPPROVED,AAPPBY,AAPPON,MWEEK1,MWEEK2,MWEEK3,MWEEK4,MWEEK5,"
                  "LQUESA,LQUESB,LQUESC,LQUESD,LQUESTE,LQUESTF,DEFROM,DETO,DFFROM,DFTO,MAPPROVE")
AWAITING = "DSUBMIT is not null and (upper(LAPPROVED) = 'FALSE' or LAPPROVED is null)"


def open_claim(port):
    """A browser session of the demo doctor on the claim page."""
    b = sign_in(port, "doctor", "1007")
    open_bar_item(b, "NCHD")
    if 'id="grdMain"' not in b.page:
        raise RuntimeError("the NCHD item did not open the claim page")
    return b


def claim_period(month_key):
    """First day and end (exclusive) of the claim period of "MMYYYY": whole
    weeks from the Monday on or before the first, five when the fifth still
    starts in the month."""
    first = datetime.date(int(month_key[2:]), int(month_key[:2]), 1)
    start = first - datetime.timedelta(days=first.weekday())
    weeks = 5 if (start + datetime.timedelta(days=34)).month == first.month else 4
    return start, start + datetime.timedelta(days=7 * weeks)


def rows_of(out, tag):
    """The fields of the isql output lines that start with tag."""
    return [line.split()[1:] for line in out.splitlines() if line.split()[:1] == [tag]]


def submitted_month(home):
    """The latest month with submitted claims (the one the demo leaves
    awaiting approval)."""
    out = isql(home, WEB_DB, "select distinct 'M', AMONTHYEAR from NCHDSUB where DSUBMIT is not null;")
    months = [r[0] for r in rows_of(out, "M")]
    if not months:
        raise RuntimeError("the demo home has no submitted claims")
    return max(months, key=lambda m: (m[2:], m[:2]))


def reopen_month(home, month):
    """Puts the month's claims back to awaiting approval and removes their pay
    rows, as a run of Quick Approve on a kept home leaves them approved."""
    start = claim_period(month)[0].strftime("%Y-%m-%d")
    isql(home, WEB_DB, f"update NCHDSUB set LAPPROVED = 'FALSE', AAPPBY = '', AAPPON = null "
                       f"where AMONTHYEAR = '{month}' and DSUBMIT is not null;\n"
                       f"delete from NCHDWORK where DDATE = '{start}';\ncommit;")


def awaiting_count(home, month):
    return isql_number(home, WEB_DB, f"select 'N', count(*) from NCHDSUB where AMONTHYEAR = '{month}' and {AWAITING};")


def copy_claim(staff, source, month, key, lastdb, period):
    """SQL that gives staff a supervised login and a copy of source's claim month."""
    start, end = (d.strftime("%Y-%m-%d") for d in period)
    return [
        f"insert into TLOGIN (AUSER, ASTAFFNO, APROFILE, AGROUP, LASTDB) values "
        f"('{LOGIN_PREFIX}{staff}', '{staff}', 'DOCTOR', 'VIEW SELF ONLY', '{lastdb}');",
        f"insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) values "
        f"('{LOGIN_PREFIX}{staff}', 'Supervised', 'consultant', {key});",
        f"insert into NCHDSUB (STAFFNO, IKEY, {HEADER_COLUMNS}) select '{staff}', IKEY + {key}, {HEADER_COLUMNS} "
        f"from NCHDSUB where STAFFNO = '{source}' and AMONTHYEAR = '{month}';",
        f"insert into NCHDHRS (STAFFNO, IKEY, {DAY_COLUMNS}) select '{staff}', IKEY + {key}, {DAY_COLUMNS} "
        f"from NCHDHRS where STAFFNO = '{source}' and DDATE >= '{start}' and DDATE < '{end}';",
        f"insert into NCHDROTA (STAFFNO, IKEY, AMONTHYEAR, AROTA) select '{staff}', IKEY + {key}, AMONTHYEAR, AROTA "
        f"from NCHDROTA where STAFFNO = '{source}' and AMONTHYEAR = '{month}';",
    ]


def top_up_claims(home, wanted):
    """Adds awaiting claims of the demo's awaiting month until wanted are
    there; returns the month and the count."""
    month = submitted_month(home)
    reopen_month(home, month)
    have = awaiting_count(home, month)
    if have >= wanted:
        return month, have
    sources = [r[0] for r in rows_of(isql(home, WEB_DB, f"select 'D', STAFFNO from NCHDSUB where {AWAITING} "
                                                        f"and AMONTHYEAR = '{month}' order by STAFFNO;"), "D")]
    taken = {r[0] for r in rows_of(isql(home, WEB_DB, "select 'L', ASTAFFNO from TLOGIN union "
                                                      "select 'L', STAFFNO from NCHDSUB;"), "L")}
    staff = [r[0] for r in rows_of(isql(home, HOSPITAL_DB, "select 'S', STAFFNO from MASTER where USERNO2 = '' "
                                                           "order by STAFFNO;"), "S") if r[0] not in taken]
    posts = dict(r[:2] for r in rows_of(isql(home, HOSPITAL_DB, "select 'P', STAFFNO, USERNO2 from MASTER where "
                                                                 "USERNO2 is not null and USERNO2 <> '';"), "P"))
    needed = wanted - have
    if len(staff) < needed or not sources:
        raise RuntimeError(f"{len(staff)} employees without a login or a claim, {needed} needed")
    if (KEY_BASE + KEY_BLOCK * needed) >= 2 ** 31:
        raise RuntimeError(f"{needed} claims are more than the copied keys can number")
    lastdb = rows_of(isql(home, WEB_DB, f"select 'B', LASTDB from TLOGIN where ASTAFFNO = '{sources[0]}';"), "B")[0][0]
    period = claim_period(month)
    web, master = [], []
    for i, s in enumerate(staff[:needed]):
        source = sources[i % len(sources)]
        web += copy_claim(s, source, month, KEY_BASE + KEY_BLOCK * i, lastdb, period)
        if source in posts:
            master.append(f"update MASTER set USERNO2 = '{posts[source]}' where STAFFNO = '{s}';")
    isql(home, WEB_DB, "\n".join(web) + "\ncommit;")
    isql(home, HOSPITAL_DB, "\n".join(master) + "\ncommit;")
    return month, awaiting_count(home, month)


def remove_top_up(home):
    """Removes what top_up_claims added (and the pay rows of its claims)."""
    out = isql(home, WEB_DB, f"select 'S', ASTAFFNO from TLOGIN where AUSER starting with '{LOGIN_PREFIX}';")
    staff = [r[0] for r in rows_of(out, "S")]
    if not staff:
        return
    isql(home, WEB_DB, f"""delete from NCHDWORK where STAFFNO in
  (select ASTAFFNO from TLOGIN where AUSER starting with '{LOGIN_PREFIX}');
delete from NCHDSUB where IKEY >= {KEY_BASE};
delete from NCHDHRS where IKEY >= {KEY_BASE};
delete from NCHDROTA where IKEY >= {KEY_BASE};
delete from TUSERSEC where AUSER starting with '{LOGIN_PREFIX}';
delete from TLOGIN where AUSER starting with '{LOGIN_PREFIX}';
commit;""")
    isql(home, HOSPITAL_DB, "\n".join(f"update MASTER set USERNO2 = '' where STAFFNO = '{s}';" for s in staff)
         + "\ncommit;")


def sign_in(port, login, staff_no):
    b = Browser(port)
    b.request("GET", "/")
    b.post("cmdLogin:click", [("edtLogin", login), ("edtStaffno", staff_no), ("edtPassword", login)])
    return b


def open_bar_item(b, caption):
    """Opens the bar item caption of the "Doctors" panel."""
    panel = re.search(r'value="(OutMain:panel:\d+)"[^>]*>(?:(?!</button>).)*Doctors', b.page, re.S)
    if panel:
        b.post(panel.group(1))
    item = re.search(r'value="(OutMain:item:\d+:\d+)"[^>]*>(?:(?!</button>).)*' + re.escape(caption) + '</',
                     b.page, re.S)
    if not item:
        raise RuntimeError(f"the bar has no item {caption}")
    b.post(item.group(1))


def open_approvals(port):
    """A browser session of the consultant on the approvals page."""
    b = sign_in(port, "consultant", "1006")
    open_bar_item(b, "NCHD Approval")
    if 'id="grdApprove"' not in b.page:
        raise RuntimeError("the NCHD Approval item did not open the approvals page")
    return b


def measure_get(port, connections, duration, opener, marker):
    """wrk GETs of the page opener shows, on one such session per connection."""
    sessions = [opener(port) for _ in range(connections)]
    with tempfile.NamedTemporaryFile("w", delete=False, suffix=".sessions") as f:
        f.write("\n".join(b.cookie for b in sessions) + "\n")
        path = f.name
    cmd = ["wrk", f"-t{connections}", f"-c{connections}", "--timeout", "5s", "-s", NCHD_LUA,
           f"http://127.0.0.1:{port}/", "--", path, marker]
    subprocess.run(cmd[:1] + ["-d2s"] + cmd[1:], check=True, stdout=subprocess.DEVNULL)
    out = subprocess.run(cmd[:1] + [f"-d{duration}s"] + cmd[1:], check=True, stdout=subprocess.PIPE, text=True).stdout
    os.remove(path)
    m = RESULT.search(out)
    if not m:
        raise RuntimeError("wrk printed no RESULT line:\n" + out)
    return {"per_s": float(m.group(1)), "p50": float(m.group(2)), "p99": float(m.group(3)),
            "failures": int(m.group(4)), "requests": int(m.group(5)), "bytes": int(m.group(6))}


def claim_counts(home, month):
    out = isql(home, WEB_DB, f"""select 'A', count(*) from NCHDSUB where AMONTHYEAR = '{month}' and {AWAITING};
select 'P', count(*) from NCHDSUB where AMONTHYEAR = '{month}' and upper(LAPPROVED) = 'TRUE';
select 'H', count(*) from (select STAFFNO from NCHDSUB group by STAFFNO, AMONTHYEAR having count(*) > 1);
select 'W', count(*) from NCHDWORK;
select 'T', count(*) from (select STAFFNO from NCHDWORK group by STAFFNO, DDATE having count(*) > 1);""")
    return {tag: int(rows_of(out, tag)[0][0]) for tag in "APHWT"}


def page_fields(page):
    """The grid fields of the approvals page as posted with every row of the
    shown page ticked."""
    fields = []
    for tag in re.findall(r"<input[^>]*>", page):
        name = re.search(r'\sname="([^"]*)"', tag)
        kind = re.search(r'\stype="([^"]*)"', tag)
        value = re.search(r'\svalue="([^"]*)"', tag)
        if not name or name.group(1).startswith("__") or not kind:
            continue
        if kind.group(1) == "hidden":
            fields.append((name.group(1), html.unescape(value.group(1)) if value else ""))
        elif kind.group(1) == "checkbox" and name.group(1).startswith("grdApprove_"):
            fields.append((name.group(1), "1"))
    return fields


def tick_every_row(b):
    """Ticks the rows of each page of the list, turning the pages with its
    pager; returns the number of rows ticked."""
    ticked = 0
    while True:
        fields = page_fields(b.page)
        ticked += sum(1 for name, _ in fields if re.fullmatch(r"grdApprove_r\d+_c\d+", name))
        pager = re.search(r"Page (\d+) of (\d+)", b.page)
        if not pager or pager.group(1) == pager.group(2):
            return ticked, fields
        b.post(f"grdApprove:page:{pager.group(1)}", fields)  # pages count from 0


def measure_quick(port, home, month):
    """Ticks every row of the awaiting list, page by page, and approves them
    with Quick Approve; wall time of its two posts and what the database
    holds after."""
    b = open_approvals(port)
    ticked, fields = tick_every_row(b)
    before = claim_counts(home, month)
    started = time.monotonic()
    b.post("cmdQuick:click", fields)
    asked = re.search(r"Approve the (\d+) ticked claims\?", b.page)
    b.post("cmdQuickYes:click")
    elapsed = time.monotonic() - started
    after = claim_counts(home, month)
    return {"seconds": elapsed, "ticked": ticked, "asked": int(asked.group(1)) if asked else 0,
            "awaiting_before": before["A"], "awaiting_after": after["A"], "approved": after["P"] - before["P"],
            "pay_rows": after["W"] - before["W"], "twice": after["H"] + after["T"],
            "message": "Not approved" in b.page}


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


def print_report(bare, claim, saves, approvals, quick, claims):
    print(f"{'case':<10} {'req/s':>9} {'p50 ms':>8} {'p99 ms':>8} {'bytes':>8} {'failures':>8}")
    for name, r in (("bare", bare), ("claim", claim), ("approvals", approvals)):
        print(f"{name:<10} {r['per_s']:>9.1f} {r['p50']:>8.2f} {r['p99']:>8.2f} {r['bytes']:>8} {r['failures']:>8}")
    claim_ratio = claim["per_s"] / bare["per_s"] if bare["per_s"] else 0
    appr_ratio = approvals["per_s"] / bare["per_s"] if bare["per_s"] else 0
    print(f"Quick Approve: {quick['ticked']} rows ticked, asked for {quick['asked']}, {quick['seconds']:.3f} s; "
          f"awaiting {quick['awaiting_before']} -> {quick['awaiting_after']}, approved {quick['approved']}, "
          f"pay rows {quick['pay_rows']}, doubled rows {quick['twice']}"
          + (", some reported as not approved" if quick["message"] else ""))
    all_approved = (quick["approved"] == claims == quick["pay_rows"] and quick["awaiting_after"] == 0
                    and quick["twice"] == 0)
    checks = [
        (f"claim/bare {claim_ratio:.3f} (goal >= {RATIO_GOAL}), p99 {claim['p99']:.1f} ms (goal < {P99_GOAL_MS:.0f})"
         f", page {claim['bytes']} bytes (goal <= {PAGE_GOAL_BYTES})",
         claim_ratio >= RATIO_GOAL and claim["p99"] < P99_GOAL_MS and claim["bytes"] <= PAGE_GOAL_BYTES),
        (f"saves of a claim month: {saves['per_s']:.1f}/s over {saves['saves']} (goal >= {SAVES_GOAL:.0f})",
         saves["per_s"] >= SAVES_GOAL),
        (f"approvals/bare with {claims} awaiting {appr_ratio:.3f} (goal >= {RATIO_GOAL}), "
         f"p99 {approvals['p99']:.1f} ms (goal < {P99_GOAL_MS:.0f})",
         appr_ratio >= RATIO_GOAL and approvals["p99"] < P99_GOAL_MS),
        (f"Quick Approve of {claims}: {quick['seconds']:.3f} s (goal < {QUICK_GOAL_S:.0f} s)",
         quick["seconds"] < QUICK_GOAL_S),
        (f"Quick Approve stored: {quick['approved']} approved, {quick['pay_rows']} pay rows, "
         f"{quick['awaiting_after']} awaiting, {quick['twice']} twice (goal: {claims}, {claims}, 0, 0)", all_approved),
    ]
    for text, met in checks:
        print(f"{text}  {'met' if met else 'MISSED'}")
    failures = claim["failures"] + approvals["failures"]
    if failures:
        print(f"{failures} failed responses (not the page, an error status or a wrk timeout): the figures do not count")
    return 0 if not failures and all(met for _, met in checks) else 1


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--server", default=DEFAULT_SERVER)
    p.add_argument("--admin", default=DEFAULT_ADMIN)
    p.add_argument("--home")
    p.add_argument("--duration", type=seconds, default=10)
    p.add_argument("--connections", type=int, default=64)
    p.add_argument("--saves", type=int, default=200)
    p.add_argument("--claims", type=int, default=300)
    args = p.parse_args()
    folder = None
    home = args.home
    if not home:
        folder = tempfile.mkdtemp(prefix="zorvweb-nchd-")
        home = os.path.join(folder, "home")
    try:
        prepare_home(args.admin, home, EMPLOYEES)
        ini = os.path.join(home, "zorvweb.ini")
        set_ini_value(ini, "web", "ReferenceCache", 1)
        set_ini_value(ini, "WorkServ", "Enabled", 1)
        remove_top_up(home)  # left by an interrupted run on a kept home
        with Server(server=args.server, home=home, start_page="TfrmBare") as s:
            bare = measure_bare(s.port, args.connections, args.duration)
        with Server(server=args.server, home=home) as s:
            claim = measure_get(s.port, args.connections, args.duration, open_claim, 'id="grdMain"')
            saves = measure_saves(s.port, args.saves)
        month, claims = top_up_claims(home, args.claims)
        print(f"{claims} claims of {month[:2]}/{month[2:]} await approval", file=sys.stderr)
        with Server(server=args.server, home=home) as s:
            approvals = measure_get(s.port, args.connections, args.duration, open_approvals, 'id="grdApprove"')
            quick = measure_quick(s.port, home, month)
        remove_top_up(home)
    finally:
        if folder:
            shutil.rmtree(folder, ignore_errors=True)
    return print_report(bare, claim, saves, approvals, quick, claims)


if __name__ == "__main__":
    sys.exit(main())
