// Post, redirect, get on the test page TfrmTestGrid: a click is answered with
// 303 to the page's address and fetched with GET, so Back and Reload never
// post again; queued messages show once; a post from an out-of-date window
// is dropped with a notice.
import assert from 'node:assert/strict';

export const startPage = 'TfrmTestGrid';

const kOutOfDate = 'This page was out of date and has been refreshed.';

/// Clicks a control that posts the form and waits for the page the redirect leads to.
async function click(page, selector) {
  await Promise.all([page.waitForEvent('load'), page.click(selector)]);
}

async function messages(page) {
  return page.locator('dialog#zwMessages[open] .zw-message').allTextContents();
}

/// Every request for the page's document, in order: method, status and the redirect's target.
function recordTraffic(page) {
  const seen = [];
  page.on('response', (r) => r.request().resourceType() === 'document' && seen.push({
    method: r.request().method(), status: r.status(), path: new URL(r.url()).pathname,
    location: r.headers().location,
  }));
  return seen;
}

export const tests = [
  {
    name: 'a click is a post answered with 303 and a GET; Reload and Back post nothing again',
    async fn({ base, newPage }) {
      const page = await newPage();
      const traffic = recordTraffic(page);
      await page.goto(base + '/');
      assert.equal(await page.title(), 'Grid test page \u2013 ZorvWeb');
      assert.equal(await page.getAttribute('#zwForm', 'action'), '/p/TfrmTestGrid');

      await click(page, '#cmdCount');
      assert.deepEqual(await messages(page), ['Counted 1']);
      assert.equal(new URL(page.url()).pathname, '/p/TfrmTestGrid');
      const post = traffic.find((t) => t.method === 'POST');
      assert.deepEqual(post, { method: 'POST', status: 303, path: '/p/TfrmTestGrid', location: '/p/TfrmTestGrid' });
      assert.deepEqual(traffic.at(-1), { method: 'GET', status: 200, path: '/p/TfrmTestGrid', location: undefined });

      await page.reload();
      assert.equal(await page.textContent('#lblResult'), 'count: 1', 'Reload shows the result');
      assert.deepEqual(await messages(page), [], 'the message showed once');

      // Back fetches the first entry with GET, or restores it from the
      // back-forward cache; either way without a resubmission prompt.
      const back = await page.goBack();
      if (back) {
        assert.equal(back.request().method(), 'GET', 'Back fetches the page');
        assert.equal(back.status(), 200);
        assert.equal(await page.textContent('#lblResult'), 'count: 1', 'the fetched page shows the current state');
      }
      assert.equal(new URL(page.url()).pathname, '/');
      assert.equal(await page.locator('#cmdCount').count(), 1, 'Back shows the page');
      assert.equal(await page.isEnabled('#cmdCount'), true, 'a page restored by Back can be clicked');
      await page.goForward();
      assert.equal(await page.textContent('#lblResult'), 'count: 1');
      assert.equal(traffic.filter((t) => t.method === 'POST').length, 1, 'one post in all');

      await click(page, '#cmdCount');
      assert.equal(await page.textContent('#lblResult'), 'count: 2', 'the page works on after Back');
    },
  },
  {
    name: 'a post from an out-of-date window is dropped and the refreshed page says so',
    async fn({ base, newPage }) {
      const older = await newPage();
      await older.goto(base + '/');
      const newer = await newPage(); // the same session in a second tab
      await newer.goto(base + '/');

      await click(older, '#cmdCount');
      assert.deepEqual(await messages(older), [kOutOfDate]);
      assert.equal(await older.textContent('#lblResult'), '', 'the handler did not run');

      await older.click('#zwMessagesOk');
      await click(older, '#cmdCount');
      assert.deepEqual(await messages(older), ['Counted 1'], 'the refreshed page posts as usual');
    },
  },
  {
    name: 'the message of a handler that moved to another page shows there once',
    async fn({ base, newPage }) {
      const page = await newPage();
      await page.goto(base + '/');
      await click(page, '#cmdMove');
      assert.equal(new URL(page.url()).pathname, '/p/TfrmBare');
      assert.equal(await page.title(), 'Bare page \u2013 ZorvWeb');
      assert.deepEqual(await messages(page), ['Moved to the bare page']);
      await page.reload();
      assert.deepEqual(await messages(page), []);
      // The address of a page the session no longer shows leads to the one it shows.
      await page.goto(base + '/p/TfrmTestGrid');
      assert.equal(await page.textContent('#lblBare'), 'Bare page');
    },
  },
];
