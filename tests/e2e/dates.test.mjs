// Dates on the record screens read and are typed day first, whatever the
// browser's language: the calendar of a date box opens on the typed date,
// starts its weeks on Monday and writes dd/mm/yyyy back into the box.
import assert from 'node:assert/strict';

export const startPage = undefined; // the login page

async function post(page, selector) {
  const loaded = page.waitForEvent('load');
  await page.locator(selector).click();
  await loaded;
}

async function signIn(page, base, login, staffNo) {
  await page.goto(base + '/');
  await page.fill('#edtLogin', login);
  await page.fill('#edtStaffno', staffNo);
  await page.fill('#edtPassword', login);
  await post(page, '#cmdLogin');
  await page.locator('#OutMain').waitFor();
}

const kDayFirst = /^(\d{2}\/\d{2}\/\d{4})?$/;

export const tests = [
  {
    name: 'an en-US browser shows and picks 12 October as 12/10/2026',
    async fn({ base, newPage }) {
      const page = await newPage();
      assert.equal(await page.evaluate(() => navigator.language), 'en-US', 'the browser reads month first');
      await signIn(page, base, 'admin', '1001');

      // Read-only dates are the server's text.
      for (const shown of await page.locator('.zw-date-text').allTextContents())
        assert.match(shown.trim(), kDayFirst);

      await post(page, '#cmdEdit');
      // A box that posts on change would reload the page: take one that does not.
      const group = page.locator('.zw-date-group:not(:has(input[data-zw-post]))').first();
      const box = group.locator('input[data-input]');
      assert.equal(await box.getAttribute('type'), 'text');
      assert.equal(await box.getAttribute('placeholder'), 'dd/mm/yyyy');
      assert.equal(await box.getAttribute('inputmode'), 'numeric');

      await box.fill('12/10/2026');
      await group.locator('[data-toggle]').click();
      const calendar = page.locator('.flatpickr-calendar.open');
      await calendar.waitFor();
      assert.equal((await calendar.locator('.flatpickr-weekday').first().textContent()).trim(), 'Mon');
      assert.equal(await calendar.locator('.flatpickr-monthDropdown-months').inputValue(), '9', 'October');
      assert.equal(await calendar.locator('.cur-year').inputValue(), '2026');
      assert.equal((await calendar.locator('.flatpickr-day.selected').textContent()).trim(), '12');

      await calendar.locator('.flatpickr-day:not(.prevMonthDay):not(.nextMonthDay)', { hasText: /^13$/ }).click();
      assert.equal(await box.inputValue(), '13/10/2026');
    },
  },
];
