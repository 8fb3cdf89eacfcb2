// Doctors' hours claims in the browser: the doctor fills, saves, prints and
// submits the open month; the consultant corrects and approves a claim and
// Quick Approves the rest. Both windows, no page wider than the window.
import assert from 'node:assert/strict';
import path from 'node:path';

import { clickAndLoad, kAxeWindows, repoRoot, signIn } from './harness.mjs';

export const startPage = undefined; // the login page

const [desktop, phone] = kAxeWindows;
const shots = path.join(repoRoot, 'docs', 'screenshots');

/// Opens an item of the Doctors panel of the bar.
async function openItem(page, caption) {
  const panel = page.locator('#OutMain button.zw-outlook-panel', { hasText: 'Doctors' });
  if (await panel.count()) await clickAndLoad(page, panel);
  await clickAndLoad(page, page.locator('#OutMain button.zw-outlook-item', { hasText: caption }));
}

/// Closes the message box a post left, asserting its text.
async function closeMessage(page, text) {
  assert.match(await page.locator('dialog#zwMessages').innerText(), text);
  await page.locator('#zwMessagesOk').click();
}

async function noOverflow(page, what) {
  const wide = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(wide <= 1, `${what}: the page is ${wide} px wider than the window`);
}

export const tests = [
  {
    name: 'NCHD: the doctor fills, saves, prints and submits the open month',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize(desktop);
      await signIn(page, base, 'doctor', '1007');
      await openItem(page, 'NCHD');
      assert.match(await page.textContent('h1'), /NCHD Time Entry Screen/);
      assert.match(await page.textContent('#lblStatus'), /Open/);
      const cell = page.locator('input[name="grdMain_0_20"]');
      await cell.fill('UR');
      await page.locator('input[name="grdMain_0_21"]').fill('½UR');
      await page.fill('#memWeek1', 'Stayed late for an admission.');
      await clickAndLoad(page, '#cmdSave');
      await closeMessage(page, /The claim has been saved/);
      assert.equal(await page.locator('input[name="grdMain_0_20"]').inputValue(), 'UR');
      await noOverflow(page, 'claim page, desktop');
      await page.screenshot({ path: path.join(shots, 'nchd-claim-desktop.png') });

      await clickAndLoad(page, '#cmdPrint');
      assert.ok(await page.locator('#grdWeek1').isVisible(), 'the sheet shows week 1');
      await page.screenshot({ path: path.join(shots, 'nchd-print.png') });
      await clickAndLoad(page, '#cmdClose');
      assert.equal(await page.locator('input[name="grdMain_0_20"]').inputValue(), 'UR', 'back on the claim, unchanged');

      await page.setViewportSize(phone);
      await noOverflow(page, 'claim page, phone');
      const box = await page.locator('input[name="grdMain_0_9"]').boundingBox();
      assert.ok(box.height >= 40, 'hour cells are touch targets');
      await page.screenshot({ path: path.join(shots, 'nchd-claim-phone.png'), fullPage: true });
      await page.setViewportSize(desktop);

      page.once('dialog', (d) => d.accept());
      await clickAndLoad(page, '#cmdSubmit');
      await closeMessage(page, /submitted/);
      assert.match(await page.textContent('#lblStatus'), /Submitted/);
      assert.equal(await page.locator('input[name="grdMain_0_20"]').count(), 0, 'a submitted month is read-only');
    },
  },
  {
    name: 'NCHD: the consultant corrects and approves a claim, then Quick Approves the ticked ones',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize(desktop);
      await signIn(page, base, 'consultant', '1006');
      await openItem(page, 'NCHD Approval');
      const rows = page.locator('#grdApprove tbody tr');
      const before = await rows.count();
      assert.ok(before >= 3, `awaiting claims: ${before}`);
      await clickAndLoad(page, '#cmdExpected');
      await clickAndLoad(page, '#cmdCost');
      await noOverflow(page, 'approvals, desktop');
      await page.screenshot({ path: path.join(shots, 'nchd-approvals.png') });

      await clickAndLoad(page, page.locator('#grdApprove tbody tr').first().locator('button', { hasText: 'Open' }));
      const cell = page.locator('input[name="grdMain_1_19"]');
      await cell.fill('UR');
      page.once('dialog', (d) => d.accept());
      await clickAndLoad(page, '#cmdApprove');
      assert.equal(await page.locator('#grdApprove tbody tr').count(), before - 1, 'the approved claim left the list');

      await clickAndLoad(page, '#cmdQuick');
      assert.match(await page.textContent('#lblConfirm'), /^Approve the \d+ ticked claims\?$/);
      await clickAndLoad(page, '#cmdQuickYes');
      if (await page.locator('dialog#zwMessages').count()) await page.locator('#zwMessagesOk').click();
      await page.setViewportSize(phone);
      await noOverflow(page, 'approvals, phone');
    },
  },
];
