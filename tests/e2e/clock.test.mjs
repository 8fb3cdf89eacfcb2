// The web clock on a phone and the supervisor clocking board on a desktop:
// the login page's Clock, Timesheet and supervisor buttons of the demo.
//
// Screenshots: with ZORV_SCREENSHOTS=1 in the environment the phone test
// writes docs/screenshots/clock-phone.png (390×844) and
// docs/screenshots/clock-desktop.png (1366×768), the web clock of the demo
// employee. Without it (as in CI) the files are left as they are.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { clickAndLoad as post, repoRoot } from './harness.mjs';

export const startPage = undefined; // the login page

const kScreenshotDir = path.join(repoRoot, 'docs/screenshots');
const kPhone = { width: 390, height: 844 };
const kDesktop = { width: 1366, height: 768 };
const kMaxPageBytes = 15 * 1024;

const text = async (page, id) => (await page.textContent('#' + id)).trim();

/// Types the demo user's three values on the login page and presses button.
async function press(page, base, login, staffNo, button) {
  if (!(await page.locator('#edtLogin').count())) await page.goto(base + '/');
  await page.fill('#edtLogin', login);
  await page.fill('#edtStaffno', staffNo);
  await page.fill('#edtPassword', login);
  await post(page, '#' + button);
}

/// The message box's text; closes it.
async function message(page) {
  const dialog = page.locator('dialog#zwMessages');
  await dialog.waitFor({ state: 'visible' });
  const shown = (await dialog.locator('.zw-message').first().textContent()).trim();
  await page.click('#zwMessagesOk');
  await dialog.waitFor({ state: 'hidden' });
  return shown;
}

async function noSidewaysScroll(page, what) {
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `${what}: the page is ${overflow} px wider than the window`);
}

export const tests = [
  {
    name: 'on a phone an employee clocks in, moves and clocks out, and clocks on the timesheet',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize(kPhone);
      await page.goto(base + '/');

      const size = [];
      page.on('response', async (r) => {
        if (r.url().endsWith('/p/TfrmClock') && r.request().method() === 'GET') size.push((await r.body()).length);
      });
      await press(page, base, 'employee', '1005', 'cmdClock');
      assert.match(await text(page, 'lblStatus'), /^Out since \d\d:\d\d/);
      assert.match(await page.textContent('#Clockin'), /^\d\d:\d\d:\d\d$/);
      assert.ok(!(await page.locator('#cmdOut').isVisible()), 'no Clock Out while out');
      await noSidewaysScroll(page, 'phone');
      for (const id of ['cmdClock', 'cmdCancel']) {
        const box = await page.locator('#' + id).boundingBox();
        assert.ok(box.height >= 48, `#${id} is ${box.height} px high`);
        assert.ok(box.width >= kPhone.width - 80, `#${id} is ${box.width} px wide`);
      }
      assert.ok(size.length && size[0] < kMaxPageBytes, `the clock page is ${size[0]} bytes`);
      if (process.env.ZORV_SCREENSHOTS === '1') {
        await mkdir(kScreenshotDir, { recursive: true });
        await page.screenshot({ path: path.join(kScreenshotDir, 'clock-phone.png') });
        await page.setViewportSize(kDesktop);
        await page.screenshot({ path: path.join(kScreenshotDir, 'clock-desktop.png') });
        await page.setViewportSize(kPhone);
      }

      await page.selectOption('#cboLocation', { label: 'Office' });
      await post(page, '#cmdClock');
      assert.match(await message(page), /^Clocked in at \d\d:\d\d \(Office\)$/);
      assert.ok(await page.locator('#edtLogin').isVisible(), 'back on the login page');

      await press(page, base, 'employee', '1005', 'cmdClock');
      assert.match(await text(page, 'lblStatus'), /^In — Office since \d\d:\d\d$/);
      await page.selectOption('#cboLocation', { label: 'Home' });
      await post(page, '#cmdMove');
      assert.match(await message(page), /^Moved to Home at \d\d:\d\d$/);

      await press(page, base, 'employee', '1005', 'cmdClock');
      assert.match(await text(page, 'lblStatus'), /^In — Home since/);
      await post(page, '#cmdOut');
      assert.match(await message(page), /^Clocked out at \d\d:\d\d$/);

      await press(page, base, 'employee', '1005', 'cmdTSLogin');
      assert.equal(await message(page), 'Clocking recorded');
      assert.equal(await page.inputValue('#edtLogin'), '', 'the edits are cleared for the next person');
    },
  },
  {
    name: 'on a desktop the supervisor sees the team on the board, clocks one out and moves two',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize(kDesktop);
      await page.goto(base + '/');
      await press(page, base, 'supervisor', '1002', 'cmdMoveLoc');
      const rows = page.locator('#grdMove tbody tr');
      const count = await rows.count();
      assert.ok(count > 3 && count <= 21, `${count} rows`);
      await noSidewaysScroll(page, 'desktop');

      const cell = (r, c) => rows.nth(r).locator('td').nth(c);
      await post(page, rows.nth(0).getByRole('button', { name: 'Clock Out' }));
      assert.equal((await cell(0, 3).textContent()).trim(), 'OUT');

      await page.selectOption('#grdMove_r1_c5', { label: 'Main Office' });
      await page.selectOption('#grdMove_r2_c5', { label: 'Main Office' });
      await post(page, '#cmdMove');
      assert.equal((await cell(1, 3).textContent()).trim(), 'Main Office');
      assert.equal((await cell(2, 3).textContent()).trim(), 'Main Office');

      await post(page, '#imghome1');
      assert.ok(await page.locator('#edtLogin').isVisible(), 'back on the login page');
    },
  },
];
