// The record screen in the browser: the designer's grid on a desktop, one
// column in keyboard order on a phone with a computed value kept beside its
// caption, and the focus on the page's heading after an action.
import assert from 'node:assert/strict';

import { kAxeWindows, signIn } from './harness.mjs';

export const startPage = undefined; // the login page

/// The boxes of the shown parts of the record screen, in document order.
const partBoxes = (page) => page.evaluate(() => [...document.querySelectorAll('#RMVform .zw-record-part')].map((p) => {
  const r = p.getBoundingClientRect();
  return { left: Math.round(r.left), top: Math.round(r.top), bottom: Math.round(r.bottom), value: p.classList.contains('zw-record-value') };
}));

export const tests = [
  {
    name: 'the record screen keeps the design on a desktop and is one column in keyboard order on a phone',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'supervisor', '1002');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'lblForm', 'the focus is on the heading');
      assert.equal(await page.locator('h1').count(), 1);

      const [desktop, phone] = kAxeWindows;
      await page.setViewportSize(desktop);
      const staffNo = await page.locator('#RMVEDTSTAFFNO').boundingBox();
      const title = await page.locator('#RMVEDTATITLE').boundingBox();
      assert.ok(Math.abs(staffNo.y - title.y) < 4 && title.x > staffNo.x, 'Title is on the row of Staff Number, to its right');

      await page.setViewportSize(phone);
      const boxes = await partBoxes(page);
      assert.ok(boxes.length > 10, 'the screen has its parts');
      for (let i = 1; i < boxes.length; i++) {
        if (boxes[i].value) {
          assert.equal(boxes[i].top, boxes[i - 1].top, `part ${i}: a computed value is on the line of its caption`);
          assert.ok(boxes[i].left > boxes[i - 1].left, `part ${i}: right of its caption`);
          continue;
        }
        assert.equal(boxes[i].left, boxes[0].left, `part ${i}: one column`);
        assert.ok(boxes[i].top >= boxes[i - 1].bottom, `part ${i}: below the part before it`);
      }
      assert.ok(boxes.some((b) => b.value), 'the screen has a computed value');
    },
  },
];
