// Helpers of the browser tests: a server process on a loopback port with its
// own installation home, and raw HTTP requests for what fetch() would tidy up
// (unnormalised paths, bodies that are never sent).
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const kStartTimeoutMs = 60_000; // a sanitizer build starts slowly on a busy machine
const kStopTimeoutMs = 10_000;

/// A running server. start() makes a fresh home with the demo builder and
/// waits for the "listening on port" line; stop() sends SIGTERM and fails
/// when the process does not end within 10 s or ends with an error.
export class Server {
  constructor({ serverPath, assetsDir, startPage }) {
    this.serverPath = serverPath;
    this.assetsDir = assetsDir;
    this.startPage = startPage;
    this.stderr = '';
    this.exit = null;
  }

  get label() { return this.startPage ?? 'login page'; }
  get base() { return `http://127.0.0.1:${this.port}`; }

  async start() {
    this.home = await mkdtemp(path.join(os.tmpdir(), 'zorvweb-e2e-'));
    execFileSync(path.join(repoRoot, 'db/demo/create-demo'), [this.home], { stdio: 'ignore' });
    const env = { ...process.env };
    delete env.ZORV_START_PAGE;
    if (this.startPage) env.ZORV_START_PAGE = this.startPage;
    this.proc = spawn(this.serverPath, ['--home', this.home, '--assets', this.assetsDir, '--port', '0'], {
      env, stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.exited = new Promise((resolve) => {
      this.proc.on('exit', (code, signal) => { this.exit = { code, signal }; resolve(this.exit); });
      this.proc.on('error', (err) => { this.exit = { error: err.message }; resolve(this.exit); });
    });
    this.proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-8000); });
    const lines = readline.createInterface({ input: this.proc.stdout });
    this.port = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${this.label}: no "listening on port" line within ${kStartTimeoutMs} ms`)), kStartTimeoutMs);
      lines.on('line', (line) => {
        const m = /listening on port (\d+)/.exec(line);
        if (m) { clearTimeout(timer); resolve(Number(m[1])); }
      });
      this.exited.then((e) => { clearTimeout(timer); reject(new Error(`${this.label}: server ended before listening (${JSON.stringify(e)})\n${this.stderr}`)); });
    });
    lines.on('line', () => {}); // keep draining stdout
    return this;
  }

  /// Stops the server; throws when it does not stop cleanly in time.
  async stop() {
    try {
      if (this.exit) throw new Error(`${this.label}: server had already ended (${JSON.stringify(this.exit)})\n${this.stderr}`);
      this.proc.kill('SIGTERM');
      const timeout = new Promise((resolve) => setTimeout(() => resolve(null), kStopTimeoutMs));
      const exit = await Promise.race([this.exited, timeout]);
      if (!exit) {
        this.proc.kill('SIGKILL');
        await this.exited;
        throw new Error(`${this.label}: server did not stop within ${kStopTimeoutMs / 1000} s of SIGTERM`);
      }
      if (exit.code !== 0) throw new Error(`${this.label}: server ended with ${JSON.stringify(exit)}\n${this.stderr}`);
    } finally {
      await rm(this.home, { recursive: true, force: true });
    }
  }

  /// Last resort when the runner itself fails.
  kill() { if (this.proc && !this.exit) this.proc.kill('SIGKILL'); }
}

/// Sends request bytes as they are and reads one response. Resolves once the
/// response is complete (by Content-Length) or the server closes; a reset
/// after a complete head still yields what arrived.
export function rawRequest(port, head, body = null, timeoutMs = 15_000) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let data = Buffer.alloc(0);
    let done = false;
    const finish = (err) => {
      if (done) return;
      const parsed = parseResponse(data);
      if (!parsed && err) { done = true; socket.destroy(); reject(err); return; }
      if (!parsed) return;
      if (!err && parsed.contentLength !== null && parsed.body.length < parsed.contentLength) return;
      done = true;
      clearTimeout(timer);
      socket.destroy();
      resolve(parsed);
    };
    const timer = setTimeout(() => finish(new Error('no complete response in time')), timeoutMs);
    socket.on('connect', () => {
      socket.write(head);
      if (body) socket.write(body);
    });
    socket.on('data', (d) => { data = Buffer.concat([data, d]); finish(null); });
    socket.on('end', () => finish(new Error('closed before a response')));
    socket.on('close', () => finish(new Error('closed before a response')));
    socket.on('error', (e) => finish(e));
  });
}

function parseResponse(buf) {
  const end = buf.indexOf('\r\n\r\n');
  if (end < 0) return null;
  const lines = buf.subarray(0, end).toString('latin1').split('\r\n');
  const status = Number(lines[0].split(' ')[1]);
  const headers = {};
  const setCookies = [];
  for (const line of lines.slice(1)) {
    const colon = line.indexOf(':');
    const name = line.slice(0, colon).trim().toLowerCase();
    const value = line.slice(colon + 1).trim();
    if (name === 'set-cookie') setCookies.push(value);
    headers[name] = value;
  }
  const contentLength = headers['content-length'] !== undefined ? Number(headers['content-length']) : null;
  return { status, headers, setCookies, contentLength, body: buf.subarray(end + 4) };
}

// --- accessibility check of every page a test opens ----------------------------------------

let axeSource = null; // node_modules/axe-core/axe.min.js, read at the first check
/// The windows every page is checked in: a desktop and a phone.
export const kAxeWindows = [
  { name: 'desktop', width: 1366, height: 768 },
  { name: 'phone', width: 390, height: 844 },
];
const kBlockingImpacts = new Set(['critical', 'serious']);

/// Runs axe-core on the page as it is and returns its critical and serious
/// violations, each as "rule (impact): target, target".
export async function axeViolations(page) {
  // Evaluated by the browser's debugging channel, which the page's
  // Content-Security-Policy does not restrict (a script tag it would).
  axeSource ??= readFileSync(path.join(repoRoot, 'node_modules/axe-core/axe.min.js'), 'utf8');
  if (!(await page.evaluate(() => typeof window.axe === 'object')))
    await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id, impact: v.impact, targets: v.nodes.map((n) => n.target.join(' ')),
    }));
  });
  return violations.filter((v) => kBlockingImpacts.has(v.impact))
    .map((v) => `${v.id} (${v.impact}): ${v.targets.join(', ')}`);
}

/// Checks every page the watched tabs load with axe-core, in both windows,
/// without touching those tabs: each document the server answers is loaded
/// again, from the copy received, in a tab of the checker's own where only
/// the static files reach the server (a page's GET could otherwise race the
/// test's posts, and a download would be fetched twice). Pages that
/// differ only in their figures (serial numbers, dates, staff numbers) are
/// checked once.
export class AxeChecker {
  constructor(context) {
    this.context = context;
    this.seen = new Set();
    this.queue = Promise.resolve();
    this.findings = [];
  }

  /// Opens the checker's own tab (before the tests, so that none of them
  /// sees a tab open while it runs).
  async open() { await this.tab(); return this; }

  /// Checks each page tab loads from now on.
  watch(tab) {
    this.watchedTabs = (this.watchedTabs ?? 0) + 1;
    tab.on('response', (response) => {
      const request = response.request();
      if (!request.isNavigationRequest() || response.frame() !== tab.mainFrame()) return;
      const headers = response.headers();
      if (response.status() !== 200 || !/^text\/html/.test(headers['content-type'] ?? '')) return;
      if (headers['content-disposition']) return; // a download, not a page
      const body = response.text();
      this.queue = this.queue.then(async () => {
        let html;
        try {
          html = await body;
        } catch (e) {
          this.findings.push(`${response.url()}: the page's HTML could not be read for the check (${e.message})`);
          return;
        }
        const key = html.replace(/\d+/g, '0');
        if (this.seen.has(key)) return;
        this.seen.add(key);
        await this.check(response.url(), html, headers);
      });
    });
  }

  async check(url, html, headers) {
    // The copy starts no downloads of its own; it keeps the page's security policy.
    const kept = Object.fromEntries(Object.entries(headers).filter(([name]) => /^content-(type|security-policy)$/.test(name)));
    this.current = { url, headers: kept, html: html.replace(/\sdata-zw-download\b/g, ' data-zw-download-off') };
    try {
      const tab = await this.tab();
      await tab.setViewportSize({ width: kAxeWindows[0].width, height: kAxeWindows[0].height });
      await tab.goto(url, { waitUntil: 'load' });
      for (const win of kAxeWindows) {
        await tab.setViewportSize({ width: win.width, height: win.height });
        // Colours change with the window through transitions: the check sees where they end.
        await tab.evaluate(() => Promise.race([
          Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))),
          new Promise((resolve) => setTimeout(resolve, 2000)),
        ]));
        for (const v of await axeViolations(tab))
          this.findings.push(`${new URL(url).pathname} at ${win.name} ${win.width}×${win.height}: ${v}`);
      }
    } catch (e) {
      this.findings.push(`${url}: the check failed (${e.message})`);
    }
  }

  async tab() {
    if (this.checkerTab && !this.checkerTab.isClosed()) return this.checkerTab;
    this.checkerTab = await this.context.newPage();
    await this.checkerTab.route('**/*', (route) => {
      const request = route.request();
      if (request.isNavigationRequest() && this.current && request.url() === this.current.url)
        return route.fulfill({ status: 200, headers: this.current.headers, body: this.current.html });
      const { pathname } = new URL(request.url());
      if (request.method() === 'GET' && /^\/(assets|media)\//.test(pathname)) return route.continue();
      return route.abort();
    });
    return this.checkerTab;
  }

  /// How many different pages were checked so far.
  get checkedPages() { return this.seen.size; }

  /// Waits for the checks of the pages loaded so far; throws one error that
  /// lists every critical or serious violation found since the last call.
  async settle() {
    await this.queue;
    const findings = this.findings.splice(0);
    if (findings.length)
      throw new Error(`accessibility (axe-core), critical or serious:\n${findings.join('\n')}`);
  }

  async close() { await this.checkerTab?.close().catch(() => {}); }
}

/// On a phone the bar and the header's tools wait in the menu: opens it when
/// its button shows (on a desktop there is none and this does nothing).
export async function openMenuOnPhone(page) {
  const menuButton = page.getByRole('button', { name: 'Menu', exact: true });
  if (!(await menuButton.isVisible()))
    return;
  // After a post from the menu the page opens it again by itself.
  if ((await menuButton.getAttribute('aria-expanded')) !== 'true')
    await menuButton.click();
  await page.locator('#zwMenu.show').waitFor();
}

/// Clicks target (a selector or a locator) and waits for the page it loads.
export async function clickAndLoad(page, target) {
  const loaded = page.waitForEvent('load');
  await (typeof target === 'string' ? page.locator(target) : target).click();
  await loaded;
}

/// Signs a demo user in on the login page (the password is the login) and
/// waits for the main page.
export async function signIn(page, base, login, staffNo) {
  await page.goto(base + '/');
  await page.fill('#edtLogin', login);
  await page.fill('#edtStaffno', staffNo);
  await page.fill('#edtPassword', login);
  await clickAndLoad(page, '#cmdLogin');
  await page.locator('#regBody').waitFor();
}
