// The page's static tree before any script, and the wide and narrow layouts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { launchBrowser, pageSession, openPage, openShellPage, screenshotPath } from './support/browser.js';
import { catalogue, dsnStatus, track, tracks } from './support/fixtures.js';

const session = pageSession();

const shellPage = (options) =>
  openShellPage(session.browser, session.server.url, { missions: catalogue(), trajectories: tracks() }, options);
// In the page: the parts of the element's text between the separators, each with the tops of
// the lines it lies on, found from the text alone.
function partLines(el, separator) {
  const texts = [];
  const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  while (walk.nextNode()) texts.push(walk.currentNode);
  const at = (offset) => {
    for (const t of texts) {
      if (offset <= t.data.length) return [t, offset];
      offset -= t.data.length;
    }
    throw new Error('offset outside the text');
  };
  let from = 0;
  return texts.map((t) => t.data).join('').split(separator).map((part) => {
    const range = document.createRange();
    range.setStart(...at(from));
    range.setEnd(...at(from + part.length));
    from += part.length + separator.length;
    return [part, [...range.getClientRects()].map((r) => Math.round(r.top))];
  });
}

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
    const details = page.locator('.dsn-dish-details');
    const lines = [];
    for (let i = 0; i < (await details.count()); i++) {
      const values = await details.nth(i).evaluate(partLines, ' · ');
      // The line's first character stands under the target.
      const offset = await details.nth(i).evaluate((el) => {
        const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        while (walk.nextNode() && walk.currentNode.data === '');
        const first = document.createRange();
        first.setStart(walk.currentNode, 0);
        first.setEnd(walk.currentNode, 1);
        return first.getBoundingClientRect().left - el.parentElement.querySelector('.dsn-dish-target').getBoundingClientRect().left;
      });
      lines.push({ values, offset });
    }
    assert.equal(lines.length, 2);
    for (const { values, offset } of lines) {
      for (const [value, tops] of values) assert.equal(new Set(tops).size, 1, `"${value}" breaks`);
      assert.ok(Math.abs(offset) < 1, `the line starts ${offset} px from the target`);
    }
    const height = (selector) => page.locator(selector).last().evaluate((el) => el.offsetHeight);
    assert.ok((await height('.dsn-dish-details')) > (await height('.dsn-dish-main')), 'the long line wraps');
    await context.close();
  });

  test('long station and dish names wrap beside an active count and a target kept whole', async () => {
    const status = dsnStatus();
    const [goldstone, madrid] = status.stations;
    goldstone.name = 'Goldstone Deep Space Communications Complex near Barstow in California';
    goldstone.dishes[0].dish = 'W'.repeat(64);
    madrid.name = 'M'.repeat(64);
    madrid.dishes = Array.from({ length: 8 }, (_, i) => ({ ...madrid.dishes[0], dish: `DSS6${i}`, target: 'VGR1' }));
    const { page, context } = await shellPage();
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), status);
    await page.click('#dsn-toggle');
    await page.waitForTimeout(400);
    // The number of lines each element's text lies on.
    const lineCounts = (selector) =>
      page.locator(selector).evaluateAll((els) =>
        els.map((el) => {
          const range = document.createRange();
          range.selectNodeContents(el);
          return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
        }),
      );
    assert.deepEqual(await page.locator('.dsn-active-count').allTextContents(), ['2 active', '8 active']);
    assert.deepEqual(await lineCounts('.dsn-active-count'), [1, 1]);
    assert.ok((await lineCounts('.dsn-station-name')).every((n) => n >= 2), 'the names wrap instead');
    const targets = await lineCounts('.dsn-dish.active .dsn-dish-target');
    assert.deepEqual(targets, Array(10).fill(1), 'every target on one line');
    assert.ok((await lineCounts('.dsn-dish-name')).at(0) >= 2, 'the long dish name wraps instead');
    await page.locator('#dsn-panel').screenshot({ path: screenshotPath('page-1400x900-dsn-long-station.png') });
    await context.close();
  });

  test('the Position cell breaks only after its commas, never between a number and its unit', async () => {
    for (const [x, y, z] of [[87.0e6, -35.2e6, -2.1e6], [-24123.4e6, 5432.1e6, -1234.5e6]]) {
      const trajectories = { ...tracks(), 'artemis-2': track('artemis-2', { at: () => [x, y, z] }) };
      const { page, context } = await openShellPage(session.browser, session.server.url, { missions: catalogue(), trajectories });
      await page.click('.card-details-btn');
      await page.waitForTimeout(400);
      const value = page.locator('#detail-panel .stat', { hasText: 'Position' }).locator('.stat-value');
      const text = `${(x / 1e6).toFixed(1)}, ${(y / 1e6).toFixed(1)}, ${(z / 1e6).toFixed(1)} M km`;
      assert.equal(await value.textContent(), text);
      const lines = await value.evaluate(partLines, ', ');
      for (const [part, tops] of lines) assert.equal(new Set(tops).size, 1, `"${part}" breaks`);
      const rows = new Set(lines.map(([, tops]) => tops[0])).size;
      assert.ok(rows >= 2, `the long value wraps after a comma (${rows} line)`);
      await page.locator('#detail-panel .stats-grid').screenshot({ path: screenshotPath(`page-1400x900-position-${Math.round(x / 1e6)}.png`) });
      await context.close();
    }
  });

  test('a drawer that scrolls: each station\'s count ends before the scroll bar', async (t) => {
    const status = dsnStatus();
    // Six stations of three dishes overflow the 250 px drawer.
    status.stations = Array.from({ length: 6 }, (_, i) => ({ ...status.stations[0], id: `s${i}`, name: `Station ${i}` }));
    const browser = await launchBrowser({ scrollBars: true });
    t.after(() => browser.close());
    const { page } = await openShellPage(browser, session.server.url, { missions: catalogue(), trajectories: tracks() });
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), status);
    await page.click('#dsn-toggle');
    await page.waitForTimeout(400);
    const { bar, counts } = await page.locator('#dsn-drawer').evaluate((drawer) => {
      const r = drawer.getBoundingClientRect();
      return {
        bar: { left: r.left + drawer.clientLeft + drawer.clientWidth, width: drawer.offsetWidth - drawer.clientWidth, scrolls: drawer.scrollHeight > drawer.clientHeight },
        counts: [...drawer.querySelectorAll('.dsn-active-count')].map((c) => c.getBoundingClientRect().right),
      };
    });
    assert.ok(bar.scrolls && bar.width > 0, `the drawer scrolls with a bar ${bar.width} px wide`);
    assert.equal(counts.length, 6);
    for (const right of counts) assert.ok(right <= bar.left - 4, `a count ends at ${right}, the bar starts at ${bar.left}`);
    await page.locator('#dsn-panel').screenshot({ path: screenshotPath('page-1400x900-dsn-scrolling.png') });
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
