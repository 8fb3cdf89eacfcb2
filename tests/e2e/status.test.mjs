// The status board of the demo: the supervisor records a late entry (when a
// nurse is late today by the rota) and books a holiday on a desktop and on a
// phone; hr sees the board read-only.
//
// Screenshots: with ZORV_SCREENSHOTS=1 in the environment the supervisor's
// test writes docs/screenshots/status-desktop.png (1366×768) and
// docs/screenshots/status-phone.png (390×844). Without it (as in CI) the
// files are left as they are.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { clickAndLoad as post, repoRoot, signIn } from './harness.mjs';

export const startPage = undefined; // the login page

const kScreenshotDir = path.join(repoRoot, 'docs/screenshots');
const kPhone = { width: 390, height: 844 };
const kDesktop = { width: 1366, height: 768 };
const kLateColumn = 9;
const kRecordColumn = 11;

/// Signs in and opens "Status" from the "Time Report" panel.
async function openBoard(page, base, login, staffNo) {
  await signIn(page, base, login, staffNo);
  await post(page, page.locator('#OutMain button.zw-outlook-panel', { hasText: 'Time Report' }));
  await post(page, page.locator('#OutMain button.zw-outlook-item', { hasText: 'Status' }));
  await page.locator('#GrdStatus').waitFor();
}

const cell = async (page, row, col) => (await page.textContent(`#GrdStatus_r${row}_c${col}`)).trim();
const rowCount = (page) => page.locator('button[value^="GrdStatus:button:"]').count();

/// The first row whose column satisfies test; -1 when none does.
async function findRow(page, col, test) {
  const rows = await rowCount(page);
  for (let r = 0; r < rows; r++) if (test(await cell(page, r, col))) return r;
  return -1;
}

async function supervisorFlow(page, base, viewport) {
  await page.setViewportSize(kDesktop); // the navigation bar's panels as on a desktop
  await openBoard(page, base, 'supervisor', '1002');
  await page.setViewportSize(viewport);
  assert.match(await page.textContent('#lblCounts'), /In \d+ · Out \d+ · Late \d+ · Absent \d+ — Refreshed \d\d:\d\d/);
  const late = await findRow(page, kLateColumn, (t) => /^\d+$/.test(t) && t !== '0');
  if (late >= 0 && (await cell(page, late, kRecordColumn)) === 'No Entry') {
    await post(page, `button[value="GrdStatus:button:${late}:0"]`);
    await post(page, '#cmdLate');
    await page.locator('#regLate').waitFor();
    await page.fill('#memLateCom', 'Train cancelled');
    await post(page, '#cmdSavelate');
    assert.equal(await cell(page, late, kRecordColumn), 'Late Entry');
  }
  const free = await findRow(page, kRecordColumn, (t) => t === '' || t === 'No Entry' || t === 'Late Entry');
  assert.ok(free >= 0, 'a nurse without an absence today');
  const staffNo = await cell(page, free, 2);
  await post(page, `button[value="GrdStatus:button:${free}:0"]`);
  await post(page, '#cmdHoliday');
  await page.locator('#regAbs').waitFor();
  await page.selectOption('#cboHolCat', { label: 'Unpaid Holiday' });
  await post(page, '#cmdReqSubmit');
  await page.locator('#GrdStatus').waitFor();
  const row = await findRow(page, 2, (t) => t === staffNo);
  assert.match(await cell(page, row, kRecordColumn), /Unpaid Holiday/);
}

export const tests = [
  {
    name: 'status board: the supervisor records a late entry and books a holiday on a desktop',
    async fn({ base, newPage }) {
      const page = await newPage();
      await supervisorFlow(page, base, kDesktop);
      if (process.env.ZORV_SCREENSHOTS === '1') {
        await mkdir(kScreenshotDir, { recursive: true });
        await page.screenshot({ path: path.join(kScreenshotDir, 'status-desktop.png') });
        await page.setViewportSize(kPhone);
        await page.screenshot({ path: path.join(kScreenshotDir, 'status-phone.png') });
      }
    },
  },
  {
    name: 'status board: the supervisor books a holiday on a phone without scrolling sideways',
    async fn({ base, newPage }) {
      const page = await newPage();
      await supervisorFlow(page, base, kPhone);
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= kPhone.width, `the page is ${width} px wide`);
    },
  },
  {
    name: 'status board: hr sees the board without the action images',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize(kDesktop);
      await openBoard(page, base, 'hr', '1003');
      assert.ok((await rowCount(page)) > 0);
      await post(page, 'button[value="GrdStatus:button:0:0"]');
      for (const id of ['cmdLate', 'cmdAbs', 'cmdHoliday', 'cmdOffSite'])
        assert.equal(await page.locator('#' + id).count(), 0, id);
    },
  },
];
