// The hours pages of a supervisor: a row saved on the page with two breaks
// and on the one-break page on a desktop, and the rows as cards on a phone.
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';

import { clickAndLoad as post, openMenuOnPhone, signIn } from './harness.mjs';

export const startPage = undefined; // the login page

/// Sets [EmpWork] key=value in the server's zorvweb.ini (read when needed;
/// the values the tests write differ in length, so the change is seen at once).
async function setEmpWork(server, key, value) {
  const file = path.join(server.home, 'zorvweb.ini');
  const text = await readFile(file, 'latin1');
  const line = new RegExp(`^${key}\\s*=.*$`, 'mi');
  await writeFile(file, line.test(text) ? text.replace(line, `${key}=${value}`) : text.replace(/^\[EmpWork\]\s*$/mi, `[EmpWork]\n${key}=${value}`), 'latin1');
}

/// Signs the supervisor in and opens "Emp. Week" from the "Time Report" panel.
async function openHours(page, base) {
  await signIn(page, base, 'supervisor', '1002');
  await openMenuOnPhone(page);
  await post(page, page.locator('#OutMain button.zw-outlook-panel', { hasText: 'Time Report' }));
  await openMenuOnPhone(page);
  await post(page, page.locator('#OutMain button.zw-outlook-item', { hasText: 'Emp. Week' }));
  await page.locator('#grdTime').waitFor();
  assert.equal((await page.textContent('#lblForm')).trim(), 'Employee Working Hours');
}

/// The texts of the message box the page shows (none: empty).
const messages = async (page) => (await page.locator('#zwMessages .zw-message').allTextContents()).map((t) => t.trim());

const value = (page, row, col) => page.inputValue(`#grdTime_r${row}_c${col}`);
const cell = async (page, row, col) => (await page.textContent(`#grdTime_r${row}_c${col}`)).trim();

export const tests = [
  {
    name: 'hours page: a supervisor types a nurse\'s day with a lunch break and saves the row',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize({ width: 1366, height: 768 });
      await openHours(page, base);
      const row = 1;
      for (const [col, typed] of [[8, '0800'], [10, '1230'], [11, '1300'], [12, ''], [13, ''], [14, '1630']])
        await page.fill(`#grdTime_r${row}_c${col}`, typed);
      await post(page, `button[value="grdTime:button:${row}:0"]`);
      assert.deepEqual([await value(page, row, 8), await value(page, row, 10), await value(page, row, 11),
        await value(page, row, 14)], ['08:00', '12:30', '13:00', '16:30']);
      assert.equal(await cell(page, row, 18), '8.00', 'Payroll Hours');
      // A refused row keeps what was typed and says why.
      await page.fill(`#grdTime_r${row}_c8`, '');
      await post(page, `button[value="grdTime:button:${row}:0"]`);
      assert.match(await page.textContent('body'), /Please fill in first Time/);
      // The settings (period and group ticks) show in place of the grid, and Refresh lists the rows again.
      await page.click('#zwMessagesOk');
      await page.locator('dialog#zwMessages').waitFor({ state: 'hidden' });
      await post(page, '#imgBrowse');
      await page.locator('#grdGroups').waitFor();
      assert.equal(await page.locator('#grdTime').count(), 0, 'the grid waits while the settings show');
      await post(page, '#imgRefresh');
      await page.locator('#grdTime').waitFor();
    },
  },
  {
    name: 'hours page: the one-break page places a 30-minute rest break in the middle of the day',
    async fn({ server, base, newPage }) {
      await setEmpWork(server, 'Break', '00');
      await setEmpWork(server, 'Breaktime', '00');
      try {
        const page = await newPage();
        await page.setViewportSize({ width: 1366, height: 768 });
        await openHours(page, base);
        const row = 2;
        for (const [col, typed] of [[8, '9'], [10, '30'], [14, '17']])
          await page.fill(`#grdTime_r${row}_c${col}`, typed);
        await post(page, `button[value="grdTime:button:${row}:0"]`);
        assert.deepEqual(await messages(page), []);
        assert.equal(await value(page, row, 8), '09:00');
        assert.equal(await value(page, row, 10), '30');
        assert.equal(await cell(page, row, 16), 'Yes', 'Breaks?');
        assert.equal(await cell(page, row, 18), '7.50', 'Total Hours');
      } finally {
        await setEmpWork(server, 'Break', '1');
        await setEmpWork(server, 'Breaktime', '1');
      }
    },
  },
  {
    name: 'hours page: on a phone the rows are cards and a row is saved without scrolling sideways',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize({ width: 390, height: 844 });
      await openHours(page, base);
      const row = 3;
      for (const [col, typed] of [[8, '7.30'], [10, ''], [11, ''], [12, ''], [13, ''], [14, '1530']])
        await page.fill(`#grdTime_r${row}_c${col}`, typed);
      await post(page, `button[value="grdTime:button:${row}:0"]`);
      assert.equal(await value(page, row, 8), '07:30');
      assert.equal(await cell(page, row, 18), '8.00');
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      const wide = await page.evaluate(() => {
        const first = [...document.querySelectorAll('body *')]
          .find((e) => !e.closest('thead') && e.getBoundingClientRect().right > window.innerWidth + 0.5);
        const chain = [];
        for (let e = first; e; e = e.parentElement)
          chain.push(`${e.tagName}#${e.id}.${e.className} ${Math.round(e.getBoundingClientRect().left)}-${Math.round(e.getBoundingClientRect().right)}`);
        return chain;
      });
      assert.ok(overflow <= 0, `no horizontal scroll (${overflow} px too wide: ${wide.join(', ')})`);
    },
  },
];
