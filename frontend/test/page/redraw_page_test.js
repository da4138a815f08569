// The page in the shell keeps what the user is doing across its redraws: a press in progress,
// keyboard focus and a text selection; and the open panel follows DSN status and mission updates.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, until } from './support/browser.js';
import { catalogue, dsnStatus } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();
const boot = (bridge, options) => bootShellPage(session, bridge, options);

const emitDsn = (page, status = dsnStatus()) => page.evaluate((s) => window.__fake.emit('dsn:update', s), status);

// A press on `locator` whose release comes after `redraw` has run.
async function pressAcross(page, locator, redraw) {
  const b = await locator.boundingBox();
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
  await page.mouse.down();
  await redraw();
  await page.mouse.up();
}

const redraws = {
  'the 5 s panel redraw': (page) => page.clock.runFor(5000),
  'a DSN status': (page) => emitDsn(page),
};

describe('redraws keep what the user is doing', () => {
  for (const [name, redraw] of Object.entries(redraws)) {
    test(`a click whose press and release straddle ${name} still lands`, async () => {
      const { page, card, panelOpen, context } = await boot();
      await emitDsn(page, { timestamp: '2026-04-03T14:00:00Z', stations: [] });

      // A card (the open panel covers the sidebar, so the panel is closed first).
      await pressAcross(page, card('voyager-1').locator('.card-destination'), () => redraw(page));
      assert.equal(await card('voyager-1').getAttribute('class'), 'mission-card selected');

      await pressAcross(page, card('voyager-1').locator('.card-details-btn'), () => redraw(page));
      assert.equal(await panelOpen(), true, 'the details button');

      await card('artemis-2').dispatchEvent('click');
      await page.waitForTimeout(400); // the panel slides in
      await pressAcross(page, page.locator('#detail-back-btn'), () => redraw(page));
      assert.equal(await panelOpen(), false, 'the back button');
      await context.close();
    });
  }

  test('focus on the back button and text selections survive redraws', async () => {
    const { page, card, panelOpen, context } = await boot();
    await card('artemis-2').locator('.card-details-btn').click();
    await page.focus('#detail-back-btn');
    await page.clock.runFor(5000);
    await emitDsn(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'detail-back-btn');
    await page.keyboard.press('Enter');
    assert.equal(await panelOpen(), false, 'the focused button still works');

    const selection = () => page.evaluate(() => window.getSelection().toString());
    await card('artemis-2').locator('.card-details-btn').click();
    await page.waitForTimeout(400);
    await page.locator('#detail-panel .detail-desc').click({ clickCount: 3 });
    const paragraph = await selection();
    assert.match(paragraph, /^Artemis II/);
    await page.clock.runFor(5000);
    await emitDsn(page);
    assert.equal(await selection(), paragraph, 'a selection in the panel');

    await page.keyboard.press('Escape');
    await page.waitForTimeout(400); // the panel slides out
    // A word of the selected card (selecting another card moves the cards under the pointer).
    await card('artemis-2').locator('.card-destination').dblclick();
    const word = await selection();
    assert.ok(word.length > 0);
    await emitDsn(page, { timestamp: '2026-04-03T14:05:24Z', stations: [] });
    await page.clock.runFor(5000);
    assert.equal(await selection(), word, 'a selection in a card');
    await context.close();
  });

  test('the open panel of a mission that is not active follows DSN status and mission updates', async () => {
    const { page, card, panelOpen, panelName, context } = await boot();
    await card('voyager-1').click();
    await card('voyager-1').locator('.card-details-btn').click();
    const rows = () =>
      page
        .locator('#detail-panel .dsn-detail-row')
        .evaluateAll((els) => els.map((r) => [...r.children].map((c) => c.textContent)));
    assert.deepEqual(await rows(), []);

    await emitDsn(page);
    assert.deepEqual(await rows(), [['DSS63', 'Madrid', '46h 30m']]);
    assert.equal(await page.locator('#detail-panel .detail-label', { hasText: 'DSN Contacts' }).count(), 1);
    await emitDsn(page, { timestamp: '2026-04-03T14:05:24Z', stations: [] });
    assert.equal(await page.locator('#detail-panel .detail-label', { hasText: 'DSN Contacts' }).count(), 0);

    const updated = catalogue();
    updated[2].name = 'Voyager 1 (renamed)';
    await page.evaluate((list) => {
      window.__fake.setMissions(list);
      window.__fake.emit('missions:updated', null);
    }, updated);
    await until(page, () => document.querySelector('#detail-panel .detail-name').textContent.endsWith('(renamed)'));
    assert.equal(await panelName(), 'Voyager 1 (renamed)');
    assert.equal(await panelOpen(), true);
    await context.close();
  });
});
