// Holiday requests in the browser: the employee asks for a day on a phone and
// comments on it, the supervisor approves it on a desktop, and the employee
// sees it approved; the leave calendar and the allowances, with no horizontal
// overflow. The harness checks every page loaded with axe in both windows.
import assert from 'node:assert/strict';

import { clickAndLoad, kAxeWindows, openMenuOnPhone, signIn } from './harness.mjs';

export const startPage = undefined; // the login page

const [desktop, phone] = kAxeWindows;
const overflows = (page) => page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth + 1);
const messages = async (page) =>
  (await page.locator('#zwMessages .zw-message').allTextContents()).map((m) => m.trim());

/// A Tuesday about thirty weeks ahead, clear of the demo's requests.
function requestDay() {
  const day = new Date();
  day.setDate(day.getDate() + 7 * 30);
  day.setDate(day.getDate() + ((2 - day.getDay() + 7) % 7));
  const two = (n) => String(n).padStart(2, '0');
  return `${two(day.getDate())}/${two(day.getMonth() + 1)}/${day.getFullYear()}`;
}

/// Clicks a tool of the header: on a phone it waits in the menu the Menu button opens.
async function tool(page, id) {
  await openMenuOnPhone(page);
  return page.locator('#' + id);
}

async function logout(page) {
  if (await page.locator('#zwMessages[open]').count()) await page.keyboard.press('Escape');
  await (await tool(page, 'imglogout1')).click();
  await page.locator('#edtLogin').waitFor();
}

async function openHolidays(page) {
  await clickAndLoad(page, await tool(page, 'imgHoliday'));
  await page.locator('#regCurrent').waitFor();
}

/// The row of grid whose text holds all of texts.
const rowWith = (page, grid, ...texts) => {
  let row = page.locator(`#${grid} tbody tr`);
  for (const text of texts) row = row.filter({ hasText: text });
  return row;
};

export const tests = [
  {
    name: 'an employee asks for a day on a phone, the supervisor approves it, the employee sees it approved',
    async fn({ base, newPage }) {
      const day = requestDay();
      const employee = await newPage();
      await employee.setViewportSize(phone);
      employee.on('dialog', (dialog) => dialog.accept());
      await signIn(employee, base, 'employee', '1005');
      await openHolidays(employee);
      await clickAndLoad(employee, await tool(employee, 'imgEdit'));
      await employee.fill('#dtpStart', day);
      await employee.fill('#dtpEnd', day);
      await employee.fill('#memReason', 'Moving house <script>alert(1)</script>');
      assert.equal(await overflows(employee), false, 'the form fits a phone');
      await clickAndLoad(employee, '#cmdSubmit');
      assert.deepEqual(await messages(employee), []);
      const mine = rowWith(employee, 'grdApprove', day);
      assert.match(await mine.innerText(), /New Request/);
      assert.match(await mine.innerText(), /<script>alert\(1\)<\/script>/, 'the comment shows as text');
      assert.equal(await overflows(employee), false, 'the own list fits a phone as cards');
      await clickAndLoad(employee, mine.getByRole('button', { name: 'Comment' }));
      await employee.fill('#memComment', 'Flights booked');
      assert.equal(await overflows(employee), false, 'the comment form fits a phone');
      await clickAndLoad(employee, '#cmdSave');
      assert.match(await rowWith(employee, 'grdApprove', day).innerText(), /Flights booked/);
      await logout(employee); // one browser: the next user signs in after this one

      const supervisor = await newPage();
      await supervisor.setViewportSize(desktop);
      supervisor.on('dialog', (dialog) => dialog.accept());
      await signIn(supervisor, base, 'supervisor', '1002');
      await openHolidays(supervisor);
      await clickAndLoad(supervisor, await tool(supervisor, 'imgMaint'));
      assert.equal(await rowWith(supervisor, 'grdNew', '1002').count(), 0, 'never the own requests');
      // The newest request is on the last page of the list.
      const last = supervisor.locator('#grdNew').getByRole('button', { name: 'Last page' });
      if (await last.count() && await last.isEnabled()) await clickAndLoad(supervisor, last);
      const request = rowWith(supervisor, 'grdNew', '1005', day);
      await clickAndLoad(supervisor, request.getByRole('button', { name: 'Approve' }));
      assert.equal(await supervisor.locator('#cboHolCat option:checked').innerText(), 'Annual Leave');
      await supervisor.fill('#memComments', 'Enjoy the move');
      await clickAndLoad(supervisor, '#cmdReqSubmit');
      assert.deepEqual(await messages(supervisor), [], 'approved without a warning');
      assert.equal(await rowWith(supervisor, 'grdNew', '1005', day).count(), 0, 'no longer a new request');
      assert.equal(await overflows(supervisor), false);
      await logout(supervisor);

      await signIn(employee, base, 'employee', '1005');
      await openHolidays(employee);
      assert.match(await rowWith(employee, 'grdApprove', day).innerText(), /Approved/);
    },
  },
  {
    name: 'the supervisor sees the leave calendar with its legend and the allowances; the employee no allowances',
    async fn({ base, newPage }) {
      const supervisor = await newPage();
      await supervisor.setViewportSize(desktop);
      supervisor.on('dialog', (dialog) => dialog.accept());
      await signIn(supervisor, base, 'supervisor', '1002');
      await openHolidays(supervisor);
      await clickAndLoad(supervisor, '#IWButton1');
      await supervisor.locator('#mp1').waitFor();
      assert.ok(await supervisor.locator('#grdColour tbody tr').count() > 1, 'a legend of several categories');
      assert.ok(await supervisor.locator('#mp1 .zw-planner-event').count() > 0, 'absences this month');
      await clickAndLoad(supervisor, '#cmdAllowances');
      assert.ok(await supervisor.locator('#grdHol tbody tr').count() > 1);
      await supervisor.setViewportSize(phone);
      assert.equal(await overflows(supervisor), false, 'the allowances fit a phone');
      await clickAndLoad(supervisor, '#cmdExit');
      await supervisor.locator('#regCurrent').waitFor();
      await logout(supervisor);

      const employee = await newPage();
      await signIn(employee, base, 'employee', '1005');
      await openHolidays(employee);
      assert.equal(await employee.locator('#imgMaint').count(), 0, 'no decisions tab'); // hidden tools are not rendered
      await clickAndLoad(employee, '#IWButton1');
      assert.equal(await employee.locator('#cmdAllowances').count(), 0);
    },
  },
];
