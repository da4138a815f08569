// The page's static tree before any script, and the wide and narrow layouts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, openPage, openShellPage, screenshotPath } from './support/browser.js';
import { catalogue, dsnStatus, tracks } from './support/fixtures.js';

const session = pageSession();

const shellPage = (options) =>
  openShellPage(session.browser, session.server.url, { missions: catalogue(), trajectories: tracks() }, options);
const box = (page, selector) => page.locator(selector).evaluate((el) => el.getBoundingClientRect().toJSON());

describe('page layout', () => {
  test('before any script: the placeholder card, a dim closed DSN drawer, no panel, no About', async () => {
    const { page, context } = await openPage(session.browser, session.server.url, {
      contextOptions: { javaScriptEnabled: false },
    });
    assert.equal(await page.title(), 'Vantorel');
    assert.equal(await page.locator('#mission-list').innerText(), 'Loading missions...');
    assert.equal(await page.locator('#app-title').innerText(), 'VANTOREL');
    const title = page.locator('#dsn-title');
    assert.equal(await title.textContent(), 'Deep Space Network');
    assert.equal(await title.evaluate((el) => getComputedStyle(el).color), 'rgb(100, 116, 139)');
    assert.equal((await box(page, '#dsn-drawer')).height, 0);
    assert.equal(await page.locator('#about-overlay').isVisible(), false);
    const panel = await box(page, '#detail-panel');
    assert.ok(panel.left >= 1400, 'the detail panel lies outside the window');
    assert.equal(await page.locator('#reset-view').getAttribute('title'), 'Reset view (double-click also works)');
    await context.close();
  });

  test('wide: canvas at the left, a 340 px sidebar at the right, a 400 px panel over it', async () => {
    const { page, context } = await shellPage();
    const canvas = await box(page, '#trajectory-canvas');
    const sidebar = await box(page, '#sidebar');
    assert.equal(sidebar.width, 340);
    assert.equal(sidebar.right, 1400);
    assert.equal(canvas.left, 0);
    assert.equal(canvas.right, sidebar.left);
    assert.equal(await page.locator('#detail-handle').isVisible(), false);
    await page.click('.card-details-btn');
    await page.waitForTimeout(400);
    const panel = await box(page, '#detail-panel');
    assert.deepEqual([panel.width, panel.right], [400, 1400]);
    await context.close();
  });

  test('a word longer than a line wraps inside its card and the panel, the badge stays in view', async () => {
    const missions = catalogue();
    const long = 'Voyager1WithAnUnbreakableNameThatGoesOnAndOnAndOnWithoutAnySpaces';
    Object.assign(missions[0], { name: long, destination: long });
    missions[0].crew[0].name = long;
    const { page, context } = await openShellPage(session.browser, session.server.url, {
      missions,
      trajectories: tracks(),
    });
    await page.click('.card-details-btn');
    await page.waitForTimeout(400);
    await page.click('.crew-toggle');
    const overflow = (selector) =>
      page.locator(selector).evaluate((el) => el.scrollWidth - el.clientWidth);
    for (const selector of ['#mission-list', '.mission-card.selected', '#detail-panel', '.crew-card >> nth=0']) {
      assert.equal(await overflow(selector), 0, `${selector} overflows`);
    }
    for (const [badge, frame] of [
      ['.mission-card.selected .status', '.mission-card.selected'],
      ['.detail-status', '#detail-panel'],
    ]) {
      const [b, f] = [await box(page, badge), await box(page, frame)];
      assert.ok(b.width > 0 && b.right <= f.right, `${badge} lies outside ${frame}`);
    }
    await context.close();
  });

  test('390x844 with the panel open: nothing within 8 px of the right edge, the badge whole', async () => {
    const { page, context } = await shellPage({ contextOptions: { viewport: { width: 390, height: 844 } } });
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    await page.click('#dsn-toggle');
    await page.locator('#dsn-stations').scrollIntoViewIfNeeded();
    await page.waitForTimeout(400); // the drawer opens
    await page.screenshot({ path: screenshotPath('page-390x844-dsn.png') });

    await page.locator('.card-details-btn').scrollIntoViewIfNeeded();
    await page.click('.card-details-btn');
    await page.waitForTimeout(400);
    assert.equal((await box(page, '#detail-panel')).right, 390);
    const rightmost = await page.evaluate(() => {
      let worst = { right: 0 };
      for (const el of document.querySelectorAll('#detail-panel *')) {
        const r = el.getBoundingClientRect();
        if (r.width > 0 && r.right > worst.right) worst = { right: r.right, what: el.className || el.tagName };
      }
      return worst;
    });
    assert.ok(rightmost.right <= 390 - 8, `${rightmost.what} reaches ${rightmost.right}`);
    const badge = page.locator('#detail-panel .detail-status');
    assert.equal(await badge.textContent(), 'LIVE');
    assert.equal(await badge.evaluate((el) => el.scrollWidth <= el.clientWidth), true, 'LIVE is not cut');
    await page.screenshot({ path: screenshotPath('page-390x844-detail.png') });
    await context.close();
  });

  test('DSN detail lines break only between their values and start under the target', async () => {
    const { page, context } = await shellPage();
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    await page.click('#dsn-toggle');
    await page.waitForTimeout(400);
    const lines = await page.locator('.dsn-dish-details').evaluateAll((all) =>
      all.map((details) => {
        // The lines each value lies on, found from the text alone.
        const texts = [];
        const walk = document.createTreeWalker(details, NodeFilter.SHOW_TEXT);
        while (walk.nextNode()) texts.push(walk.currentNode);
        const whole = texts.map((t) => t.data).join('');
        const at = (offset) => {
          for (const t of texts) {
            if (offset <= t.data.length) return [t, offset];
            offset -= t.data.length;
          }
          throw new Error('offset outside the text');
        };
        let from = 0;
        const values = whole.split(' · ').map((value) => {
          const range = document.createRange();
          range.setStart(...at(from));
          range.setEnd(...at(from + value.length));
          from += value.length + 3;
          return { value, tops: new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size };
        });
        const first = document.createRange();
        first.setStart(...at(0));
        first.setEnd(...at(1));
        const target = details.parentElement.querySelector('.dsn-dish-target').getBoundingClientRect();
        return { values, offset: first.getBoundingClientRect().left - target.left };
      }),
    );
    assert.equal(lines.length, 2);
    for (const { values, offset } of lines) {
      for (const { value, tops } of values) assert.equal(tops, 1, `"${value}" breaks`);
      assert.ok(Math.abs(offset) < 1, `the line starts ${offset} px from the target`);
    }
    const height = (selector) => page.locator(selector).last().evaluate((el) => el.offsetHeight);
    assert.ok((await height('.dsn-dish-details')) > (await height('.dsn-dish-main')), 'the long line wraps');
    await context.close();
  });

  test('narrow (768 px and below): canvas above the list, touch keys, the panel\'s drag handle', async () => {
    const { page, context } = await shellPage({ contextOptions: { viewport: { width: 760, height: 900 } } });
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    const canvas = await box(page, '#trajectory-panel');
    const sidebar = await box(page, '#sidebar');
    assert.equal(canvas.height, 360, '40% of the viewport height');
    assert.equal(canvas.width, 760);
    assert.ok(sidebar.top >= canvas.bottom, 'the list sits below the canvas');
    assert.equal(sidebar.width, 760);
    await page.screenshot({ path: screenshotPath('page-760x900-cards.png') });

    await page.keyboard.press('F1');
    assert.equal(await page.locator('.mobile-keys').isVisible(), true);
    assert.equal(await page.locator('.desktop-keys').isVisible(), false);
    const keys = await page.locator('.mobile-keys kbd').allTextContents();
    assert.deepEqual(keys, ['Tap title', 'Pinch', 'Drag', 'Reset View']);
    await page.screenshot({ path: screenshotPath('page-760x900-about.png') });
    await page.keyboard.press('F1');

    await page.click('.card-details-btn');
    await page.waitForTimeout(400);
    const panel = await box(page, '#detail-panel');
    assert.deepEqual([panel.width, panel.right, panel.top, panel.height], [360, 760, 0, 900]);
    const bar = await box(page, '.detail-handle-bar');
    assert.deepEqual([bar.width, bar.height], [36, 4]);
    await page.screenshot({ path: screenshotPath('page-760x900-detail.png') });

    // Wider than 768 px, the two columns come back.
    await page.setViewportSize({ width: 900, height: 900 });
    assert.equal((await box(page, '#sidebar')).width, 340);
    assert.equal(await page.locator('#detail-handle').isVisible(), false);
    await context.close();
  });
});
