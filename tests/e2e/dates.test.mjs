// Dates are read and typed day first whatever the browser's language (the
// browser here reads en-US, month first), on the test page TfrmTestDates: a
// date box for 2000-2030 starting on 15/06/2024, a time box at 08:00 and a
// Save button that writes what the server read into #lblRead.
import assert from 'node:assert/strict';

export const startPage = 'TfrmTestDates';

async function save(page) {
  const loaded = page.waitForEvent('load');
  await page.click('#cmdSave');
  await loaded;
}

async function openPage(newPage, base) {
  const page = await newPage();
  await page.goto(base + '/');
  assert.equal(await page.evaluate(() => navigator.language), 'en-US', 'the browser reads month first');
  return page;
}

const messages = async (page) =>
  (await page.locator('#zwMessages .zw-message').allTextContents()).map((m) => m.trim());

export const tests = [
  {
    name: 'an en-US browser shows 12 October as 12/10/2026, typed in any of the day-first forms',
    async fn({ base, newPage }) {
      const page = await openPage(newPage, base);
      const box = page.locator('#dtpStart');
      assert.equal(await box.inputValue(), '15/06/2024');
      assert.equal(await box.getAttribute('placeholder'), 'dd/mm/yyyy');
      assert.equal(await box.getAttribute('inputmode'), 'numeric');
      for (const typed of ['12/10/2026', '12/10/26', '12102026']) {
        await box.fill(typed);
        await save(page);
        assert.equal(await page.textContent('#lblRead'), '12 October 2026 at 08:00', typed);
        assert.equal(await box.inputValue(), '12/10/2026', typed);
      }
    },
  },
  {
    name: 'a date or time that does not parse keeps the value, is reported once and runs no handler',
    async fn({ base, newPage }) {
      const page = await openPage(newPage, base);
      await page.fill('#dtpStart', '31/02/2026');
      await page.fill('#tmStart', '25:00');
      await save(page);
      assert.deepEqual(await messages(page), ['Please enter a date as dd/mm/yyyy.', 'Please enter a time as hh:mm.']);
      assert.equal(await page.inputValue('#dtpStart'), '15/06/2024');
      assert.equal(await page.inputValue('#tmStart'), '08:00');
      assert.equal(await page.textContent('#lblRead'), '', 'the save did not run on input it could not read');
    },
  },
  {
    name: 'the calendar opens on the typed date, starts on Monday and writes dd/mm/yyyy',
    async fn({ base, newPage }) {
      const page = await openPage(newPage, base);
      await page.fill('#dtpStart', '12/10/2026');
      await page.click('.zw-date-group [data-toggle]');
      const calendar = page.locator('.flatpickr-calendar.open');
      await calendar.waitFor();
      assert.equal((await calendar.locator('.flatpickr-weekday').first().textContent()).trim(), 'Mon');
      assert.equal(await calendar.locator('.flatpickr-monthDropdown-months').inputValue(), '9', 'October');
      assert.equal(await calendar.locator('.cur-year').inputValue(), '2026');
      assert.equal((await calendar.locator('.flatpickr-day.selected').textContent()).trim(), '12');
      await calendar.locator('.flatpickr-day:not(.prevMonthDay):not(.nextMonthDay)', { hasText: /^13$/ }).click();
      assert.equal(await page.inputValue('#dtpStart'), '13/10/2026');
      await save(page);
      assert.equal(await page.textContent('#lblRead'), '13 October 2026 at 08:00');
    },
  },
];
