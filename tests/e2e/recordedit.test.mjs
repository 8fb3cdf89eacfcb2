// Editing a record in the browser: hr changes an employee's address and
// saves; on a phone Save and Cancel stay at the bottom while editing; the
// employee is offered no record buttons.
import assert from 'node:assert/strict';

import { kAxeWindows } from './harness.mjs';

export const startPage = undefined; // the login page

async function signIn(page, base, login, staffNo) {
  await page.goto(base + '/');
  await page.fill('#edtLogin', login);
  await page.fill('#edtStaffno', staffNo);
  await page.fill('#edtPassword', login);
  const loaded = page.waitForEvent('load');
  await page.click('#cmdLogin');
  await loaded;
  await page.locator('#RMVform').waitFor();
}

async function clickAndLoad(page, selector) {
  const loaded = page.waitForEvent('load');
  await page.click(selector);
  await loaded;
}

const overflows = (page) => page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth + 1);

export const tests = [
  {
    name: 'hr edits an employee and saves; on a phone Save and Cancel stay at the bottom while editing',
    async fn({ base, newPage }) {
      const page = await newPage();
      const [desktop, phone] = kAxeWindows;
      await page.setViewportSize(desktop);
      await signIn(page, base, 'hr', '1003');
      await clickAndLoad(page, '#cmdNext'); // another employee than hr
      const staffNo = await page.locator('#lblStaffno').innerText();
      assert.notEqual(staffNo.trim(), '1003');
      assert.equal(await page.locator('#cmdSave').count(), 0, 'no Save while browsing');

      await clickAndLoad(page, '#cmdEdit');
      assert.ok(await page.locator('#cmdSave').isVisible());
      assert.ok(await page.locator('#cmdCancel').isVisible());
      assert.equal(await page.locator('#cmdEdit').count(), 0);
      assert.equal(await overflows(page), false, 'no horizontal overflow on a desktop');

      await page.setViewportSize(phone);
      const save = await page.locator('#cmdSave').boundingBox();
      assert.ok(save.y + save.height >= phone.height - 80, `Save is at the bottom of the phone screen (${save.y})`);
      assert.equal(await overflows(page), false, 'no horizontal overflow on a phone');
      await page.mouse.wheel(0, 2000);
      const after = await page.locator('#cmdSave').boundingBox();
      assert.equal(Math.round(after.y), Math.round(save.y), 'it stays there when the form scrolls');

      await page.setViewportSize(desktop);
      await page.fill('#RMVEDTADDRESS1', '7 Browser Lane');
      await clickAndLoad(page, '#cmdSave');
      assert.equal(await page.locator('#cmdSave').count(), 0, 'read-only again');
      assert.ok(await page.locator('#cmdEdit').isVisible());
      assert.match(await page.locator('#RMVEDTADDRESS1').innerText(), /7 Browser Lane/);
    },
  },
  {
    name: 'the employee is offered no record buttons',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'employee', '1005');
      for (const id of ['cmdAdd', 'cmdEdit', 'cmdDelete', 'cmdSave', 'cmdCancel'])
        assert.equal(await page.locator('#' + id).count(), 0, id);
    },
  },
];
