#!/usr/bin/python3
"""What a phone moves over the network to show the login page: on a first
visit (empty cache) and on a repeat visit (everything the first one cached).

    bench/transfer.py [--server PATH] [--assets DIR] [--budget-kb 150] [--login USER,STAFFNO]

Fetches the login page as a browser does, with Accept-Encoding: gzip, then
every style sheet, script, picture (icons included) and the favicon it names, and the fonts
its style sheets name (woff2, the format a current browser takes) when the
page shows an icon. The repeat visit fetches the page again; a file the
first visit was allowed to keep (Cache-Control max-age) is not asked for, a
file to revalidate is asked for with If-None-Match. Counts status line,
headers and body of every answer; prints each file and the totals in KB and
fails when the first visit is over the budget or the repeat visit moves any
file body. With --login, the first visit goes on: the demo user signs in
(password = login name) and the main page and what it names are fetched too,
counted into the first visit's total.
"""

import argparse
import gzip
import http.client
import re
import sys
import urllib.parse

from benchlib import DEFAULT_ASSETS, DEFAULT_SERVER, Server

ASSET_REFS = re.compile(r'<(?:link[^>]*\bhref|script[^>]*\bsrc|img[^>]*\bsrc)="(/[^"]+)"')
STYLE_URLS = re.compile(r'url\((/assets/[^)"\s]+)\)')
CSS_URLS = re.compile(r'url\(\s*["\']?([^"\')]+\.woff2[^"\')]*)["\']?\s*\)')
MAX_AGE = re.compile(r"max-age=(\d+)")


class Browser:
    """One keep-alive connection and a cache of what the answers allowed."""

    def __init__(self, port):
        self.conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        self.cache = {}  # path -> (etag, fresh)
        self.cookie = None

    def get(self, path):
        headers = {"Accept-Encoding": "gzip, deflate, br", "Accept": "*/*"}
        if self.cookie:
            headers["Cookie"] = self.cookie
        cached = self.cache.get(path)
        if cached and cached[1]:
            return None  # fresh in the cache: no request at all
        if cached and cached[0]:
            headers["If-None-Match"] = cached[0]
        self.conn.request("GET", path, headers=headers)
        res = self.conn.getresponse()
        body = res.read()
        head = len(f"HTTP/1.1 {res.status} {res.reason}\r\n") + 2
        head += sum(len(k) + len(v) + 4 for k, v in res.getheaders())
        cookie = res.getheader("Set-Cookie")
        if cookie:
            self.cookie = cookie.split(";", 1)[0]
        if res.status == 200:
            control = res.getheader("Cache-Control", "")
            m = MAX_AGE.search(control)
            fresh = bool(m and int(m.group(1)) > 0 and "no-cache" not in control)
            self.cache[path] = (res.getheader("ETag"), fresh)
        return res.status, head, body, res.getheader("Content-Encoding")


def names_in(page, css_bodies):
    refs = list(dict.fromkeys(ASSET_REFS.findall(page) + STYLE_URLS.findall(page)))
    refs.append("/favicon.ico")
    if 'class="bi ' in page:
        for css_path, css in css_bodies:
            for url in CSS_URLS.findall(css):
                refs.append(urllib.parse.urljoin(css_path, url))
    return list(dict.fromkeys(refs))


SERIAL = re.compile(r'name="__serial" value="(\d+)"')
CSRF = re.compile(r'name="__csrf" value="([0-9a-fA-F]+)"')


def sign_in(browser, login_page, login, staff_no):
    """Posts the login form; returns the status, head and body sizes of the
    answer (and of the page a redirect leads to) and the page's text."""
    form = urllib.parse.urlencode({
        "__serial": SERIAL.search(login_page).group(1), "__csrf": CSRF.search(login_page).group(1),
        "__event": "cmdLogin:click", "edtLogin": login, "edtStaffno": staff_no, "edtPassword": login})
    headers = {"Accept-Encoding": "gzip", "Cookie": browser.cookie,
               "Content-Type": "application/x-www-form-urlencoded"}
    browser.conn.request("POST", "/", body=form, headers=headers)
    res = browser.conn.getresponse()
    body = res.read()
    cookie = res.getheader("Set-Cookie")
    if cookie:
        browser.cookie = cookie.split(";", 1)[0]
    head = len(form) + sum(len(k) + len(v) + 4 for k, v in res.getheaders()) + 20
    if res.status in (302, 303):
        status, more_head, body, enc = browser.get(res.getheader("Location"))
        head += more_head
    else:
        enc = res.getheader("Content-Encoding")
    return head, len(body), (gzip.decompress(body) if enc == "gzip" else body).decode()


def visit(browser, label, login=None):
    rows = []
    status, head, body, enc = browser.get("/")
    page = (gzip.decompress(body) if enc == "gzip" else body).decode()
    rows.append(("/ (login page)", status, head, len(body)))
    css_bodies = []
    fetched = set()
    pending = names_in(page, [])
    while pending or login:
        if not pending:
            head, size, page = sign_in(browser, page, *login)
            rows.append(("/ (sign-in post and main page)", 200, head, size))
            pending = [p for p in names_in(page, css_bodies) if p not in fetched]
            login = None
            continue
        path = pending.pop(0)
        if path in fetched:
            continue
        fetched.add(path)
        answer = browser.get(path)
        if answer is None:
            rows.append((path, "cached", 0, 0))
            continue
        status, head, body, enc = answer
        rows.append((path, status, head, len(body)))
        if status == 200 and path.split("?")[0].endswith(".css"):
            text = gzip.decompress(body) if enc == "gzip" else body
            css_bodies.append((path, text.decode("utf-8", "replace")))
            pending.extend(p for p in names_in(page, css_bodies) if p not in fetched)
    total = sum(r[2] + r[3] for r in rows)
    bodies = sum(r[3] for r in rows[1:])
    print(f"{label}:")
    for path, status, head, size in rows:
        print(f"  {status!s:>6} {(head + size) / 1024:8.1f} KB  {path}")
    print(f"  total {total / 1024:.1f} KB (files other than the page: {bodies / 1024:.1f} KB of bodies)")
    return total, bodies


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--server", default=DEFAULT_SERVER)
    ap.add_argument("--assets", default=DEFAULT_ASSETS)
    ap.add_argument("--budget-kb", type=float, default=150)
    ap.add_argument("--login", help="USER,STAFFNO of a demo user to sign in on the first visit")
    args = ap.parse_args()
    with Server(server=args.server, assets=args.assets) as server:
        browser = Browser(server.port)
        first, _ = visit(browser, "first visit", args.login.split(",") if args.login else None)
        browser.cookie = None  # a later visit: a new session
        repeat, repeat_bodies = visit(browser, "repeat visit")
    ok = first / 1024 < args.budget_kb and repeat_bodies == 0
    print(f"first visit {first / 1024:.1f} KB (goal < {args.budget_kb:.0f} KB), "
          f"repeat visit {repeat / 1024:.1f} KB, no file bodies: {'yes' if repeat_bodies == 0 else 'no'} "
          f"-> {'met' if ok else 'MISSED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
