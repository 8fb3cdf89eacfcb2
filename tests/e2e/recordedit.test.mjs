// Editing a record in the browser: hr changes an employee's address and
// saves; on a phone Save and Cancel stay at the bottom while editing; hr
// attaches a file and downloads it again; two browsers meet the lock; the
// employee is offered no record buttons.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';

import { clickAndLoad, kAxeWindows, signIn } from './harness.mjs';

export const startPage = undefined; // the login page

/// Opens the item caption of the bar's panel panelCaption.
async function openScreen(page, panelCaption, caption) {
  await clickAndLoad(page, page.locator('#OutMain button.zw-outlook-panel', { hasText: panelCaption }));
  await clickAndLoad(page, page.locator('#OutMain button.zw-outlook-item', { hasText: caption }));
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
    name: 'hr attaches a file to an employee and downloads it again',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'hr', '1003');
      await clickAndLoad(page, '#cmdNext');
      await clickAndLoad(page, '#cmdNext');
      await openScreen(page, 'Records', 'Attachments');
      await clickAndLoad(page, '#cmdAdd');
      await page.fill('#RMVEDTACOMMENT', 'Reference letter');
      const content = 'To whom it may concern\n';
      await page.setInputFiles('#uplAttachment', {
        name: 'C:\\Letters\\reference.txt', mimeType: 'text/plain', buffer: Buffer.from(content),
      });
      await clickAndLoad(page, '#cmdSave');
      assert.equal(await page.locator('#cmdSave').count(), 0, 'saved');
      assert.match(await page.locator('#RMVEDTFILENAME').innerText(), /^reference\d*\.txt$/);

      const download = page.waitForEvent('download');
      await clickAndLoad(page, '#cmdAttachmentFile');
      const file = await download;
      assert.match(file.suggestedFilename(), /^reference\d*\.txt$/);
      assert.equal(await readFile(await file.path(), 'utf8'), content);
    },
  },
  {
    name: 'two browsers meet the lock: admin is told hr edits the employee, and edits once hr has saved',
    async fn({ base, newPage }) {
      const hr = await newPage();
      await signIn(hr, base, 'hr', '1003');
      await clickAndLoad(hr, '#cmdNext');
      await clickAndLoad(hr, '#cmdNext');
      const staffNo = (await hr.locator('#lblStaffno').innerText()).trim();
      await clickAndLoad(hr, '#cmdEdit');

      const other = await hr.context().browser().newContext(); // cookies of its own
      try {
        const admin = await other.newPage();
        await signIn(admin, base, 'admin', '1001');
        await admin.locator('#edtFind').pressSequentially(staffNo, { delay: 40 });
        const found = admin.locator('#lstFound button', { hasText: `(${staffNo})` });
        await found.waitFor();
        await clickAndLoad(admin, found);
        assert.equal((await admin.locator('#lblStaffno').innerText()).trim(), staffNo);

        await clickAndLoad(admin, '#cmdEdit');
        assert.equal(await admin.locator('#cmdSave').count(), 0, 'the record is locked');
        assert.match(await admin.locator('dialog#zwMessages').innerText(), /\bhr\b/, 'the message names hr');

        await clickAndLoad(hr, '#cmdSave');
        await admin.locator('#zwMessagesOk').click();
        await clickAndLoad(admin, '#cmdEdit');
        assert.ok(await admin.locator('#cmdSave').isVisible(), 'editing once hr has saved');
        await clickAndLoad(admin, '#cmdCancel');
      } finally {
        await other.close();
      }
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
