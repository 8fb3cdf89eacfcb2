// The main page after sign-in: stepping through employees, finding one by
// name, opening record screens from the navigation bar, logging out, and its
// layout on a desktop and a phone window.
//
// Screenshots: with ZORV_SCREENSHOTS=1 in the environment the layout test
// writes docs/screenshots/mainpage-desktop.png (1366×768) and
// docs/screenshots/mainpage-phone.png (390×844), the main page of the demo
// supervisor. Without it (as in CI) the files are left as they are.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { clickAndLoad as post, repoRoot, signIn } from './harness.mjs';

export const startPage = undefined; // the login page

const kScreenshotDir = path.join(repoRoot, 'docs/screenshots');
const kWindows = [
  { name: 'desktop', width: 1366, height: 768 },
  { name: 'phone', width: 390, height: 844 },
];

/// Clicks a control that posts the form and waits for the page the server answers with.
const text = async (page, id) => (await page.textContent('#' + id)).trim();

/// Opens the item caption of the bar's panel named panelCaption: a click on
/// the panel's caption shows its items, a click on the item opens its screen.
async function openScreen(page, panelCaption, caption) {
  const panelButton = page.locator('#OutMain button.zw-outlook-panel', { hasText: panelCaption });
  assert.match(await panelButton.getAttribute('value'), /^OutMain:panel:\d+$/, `${panelCaption}: panel event`);
  await post(page, panelButton);
  const item = page.locator('#OutMain button.zw-outlook-item', { hasText: caption });
  assert.match(await item.getAttribute('value'), /^OutMain:item:\d+:\d+$/, `${caption}: item event`);
  await post(page, item);
}

export const tests = [
  {
    name: 'an employee who may view only himself stays on his own record with < and >',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'employee', '1005');
      assert.equal(await text(page, 'lblStaffno'), '1005');
      const name = await text(page, 'lblName');
      assert.ok(name, 'the employee line shows a name');
      for (const button of ['#cmdNext', '#cmdPrev', '#cmdPrev']) {
        await post(page, button);
        assert.equal(await text(page, 'lblStaffno'), '1005', `after ${button}`);
        assert.equal(await text(page, 'lblName'), name, `after ${button}`);
      }
    },
  },
  {
    name: 'a supervisor steps to the next employee of the group and back',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'supervisor', '1002');
      const first = { staffNo: await text(page, 'lblStaffno'), name: await text(page, 'lblName') };
      assert.ok(first.staffNo && first.name, 'the employee line is filled');

      await post(page, '#cmdNext');
      const next = { staffNo: await text(page, 'lblStaffno'), name: await text(page, 'lblName') };
      assert.notEqual(next.staffNo, first.staffNo, '> moves to another employee');
      assert.notEqual(next.name, first.name, 'the name follows the staff number');

      await post(page, '#cmdPrev');
      assert.deepEqual({ staffNo: await text(page, 'lblStaffno'), name: await text(page, 'lblName') }, first);
    },
  },
  {
    name: 'the bar opens record screens on the current employee, and the logout returns to the login page',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'supervisor', '1002');
      assert.equal(await text(page, 'lblForm'), 'Employee Details', 'the first screen after sign-in');
      assert.equal(await page.title(), 'Employee Details – ZorvWeb', 'the tab names the screen');
      await post(page, '#cmdNext');
      const staffNo = await text(page, 'lblStaffno');

      for (const [panel, screen] of [['Employee', 'Absence'], ['Records', 'Education'], ['Records', 'Emergency Contacts']]) {
        await openScreen(page, panel, screen);
        assert.equal(await text(page, 'lblForm'), screen);
        assert.equal(await text(page, 'lblStaffno'), staffNo, `${screen}: the same employee`);
        assert.equal(await page.locator('dialog#zwMessages[open]').count(), 0, `${screen}: no message`);
      }

      await post(page, '#imglogout1');
      await page.locator('#edtLogin').waitFor();
      // The session is gone: the next visit shows the login page again.
      await page.goto(base + '/');
      await page.locator('#edtLogin').waitFor();
    },
  },
  {
    name: 'a supervisor types three letters of a surname and clicks the employee the page lists while she types',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'supervisor', '1002');
      await post(page, '#cmdNext');
      const target = { staffNo: await text(page, 'lblStaffno'), name: await text(page, 'lblName') };
      await post(page, '#cmdPrev');
      assert.notEqual(await text(page, 'lblStaffno'), target.staffNo);

      const letters = target.name.split(' ').pop().slice(0, 3).toLowerCase();
      await page.evaluate(() => { window.zwSamePage = true; });
      await page.locator('#edtFind').pressSequentially(letters, { delay: 60 });
      const result = page.locator('#lstFound button', { hasText: `(${target.staffNo})` });
      await result.waitFor();
      assert.equal(await page.evaluate(() => window.zwSamePage), true, 'the results came without a page load');
      assert.equal(await page.inputValue('#edtFind'), letters, 'the box keeps what was typed');

      await post(page, result);
      assert.equal(await text(page, 'lblStaffno'), target.staffNo);
      assert.equal(await text(page, 'lblName'), target.name);
      assert.equal(await page.locator('dialog#zwMessages[open]').count(), 0, 'no message');
    },
  },
  {
    name: 'the main page fits a desktop and a phone window without sideways scrolling',
    async fn({ base, newPage }) {
      const page = await newPage();
      await signIn(page, base, 'supervisor', '1002');
      const screenshots = process.env.ZORV_SCREENSHOTS === '1';
      if (screenshots) await mkdir(kScreenshotDir, { recursive: true });
      for (const win of kWindows) {
        await page.setViewportSize({ width: win.width, height: win.height });
        if (screenshots)
          await page.screenshot({ path: path.join(kScreenshotDir, `mainpage-${win.name}.png`) });
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(overflow <= 0, `${win.name}: the page is ${overflow} px wider than the window`);
        for (const id of ['lblStaffno', 'lblName', 'cmdPrev', 'cmdNext', 'lblForm', 'regScreen', 'regCards'])
          assert.ok(await page.locator('#' + id).isVisible(), `${win.name}: #${id} is visible`);
      }
    },
  },
  {
    name: 'on a desktop the bar and the labelled tabs show without the Menu button',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize({ width: 1366, height: 768 });
      await signIn(page, base, 'supervisor', '1002');
      assert.ok(!(await page.locator('#zwMenuButton').isVisible()), 'no Menu button');
      for (const id of ['OutMain', 'imgEdit', 'imglogout1'])
        assert.ok(await page.locator('#' + id).isVisible(), `#${id} is visible`);
      assert.equal((await page.textContent('#imgEdit')).trim(), 'Details', 'the tab has its label');
      const bar = await page.locator('#OutMain').boundingBox();
      const record = await page.locator('#regedit').boundingBox();
      assert.ok(bar.x + bar.width <= record.x, 'the bar is beside the record');
    },
  },
  {
    name: 'on a phone the Menu button opens the bar and the tabs, and the leave card is on the first screen',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize({ width: 390, height: 844 });
      await signIn(page, base, 'supervisor', '1002');

      const body = await page.locator('#regBody').boundingBox();
      assert.ok(body.y <= 150, `the content starts ${body.y} px down`);
      const card = await page.locator('#regCards').boundingBox();
      assert.ok(card.y + card.height <= 844, `the leave card ends ${card.y + card.height} px down`);
      assert.match(await page.textContent('#regCards'), /^Leave: \d+(\.\d+)? days? left of \d/);
      const header = await page.locator('#recBG').boundingBox();
      const logo = await page.locator('#imgLogo img').boundingBox();
      assert.ok(logo.y >= header.y && logo.y + logo.height <= header.y + header.height, 'the logo is inside the band');

      const menuButton = page.getByRole('button', { name: 'Menu', exact: true });
      assert.equal(await menuButton.getAttribute('aria-controls'), 'zwMenu');
      assert.equal(await menuButton.getAttribute('aria-expanded'), 'false');
      assert.ok(!(await page.locator('#OutMain').isVisible()), 'the bar waits in the menu');
      await menuButton.click();
      await page.locator('#zwMenu.show').waitFor();
      assert.equal(await menuButton.getAttribute('aria-expanded'), 'true');
      for (const id of ['OutMain', 'imgEdit', 'imglogout1'])
        assert.ok(await page.locator('#' + id).isVisible(), `#${id} is in the open menu`);
      assert.equal((await page.textContent('#imglogout1')).trim(), 'Log out', 'the tab has its label');

      // Opening another part of the bar reloads the page and finds the menu open.
      const panel = page.locator('#OutMain button.zw-outlook-panel', { hasText: 'Records' });
      await post(page, panel);
      await page.locator('#zwMenu.show').waitFor();
      await post(page, page.locator('#OutMain button.zw-outlook-item', { hasText: 'Education' }));
      assert.equal(await text(page, 'lblForm'), 'Education');
      assert.ok(!(await page.locator('#OutMain').isVisible()), 'a chosen screen closes the menu');

      // Touch targets of the page and of the open menu.
      await menuButton.click();
      await page.locator('#zwMenu.show').waitFor();
      const small = await page.evaluate(() =>
        [...document.querySelectorAll('main button, main a, main [role=button]')]
          .filter((e) => e.checkVisibility({ visibilityProperty: true }))
          .map((e) => ({ id: e.id || e.textContent.trim(), box: e.getBoundingClientRect() }))
          .filter(({ box }) => box.width < 44 || box.height < 44)
          .map(({ id, box }) => `${id} ${Math.round(box.width)}×${Math.round(box.height)}`));
      assert.deepEqual(small, [], 'targets under 44×44 px');
    },
  },
  {
    name: 'without scripts the Menu link still shows the menu on a phone',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.setViewportSize({ width: 390, height: 844 });
      await signIn(page, base, 'employee', '1005');
      await page.route('**/*.js*', (route) => route.abort());
      await page.reload();
      await page.getByRole('button', { name: 'Menu', exact: true }).click();
      await page.locator('#OutMain').waitFor({ state: 'visible' });
      assert.ok(await page.locator('#imglogout1').isVisible(), 'the tabs are in the menu');
    },
  },
];
