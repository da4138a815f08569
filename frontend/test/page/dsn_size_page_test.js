// The page with DSN statuses as large as the native side lets through (2 MiB of records): long
// feed texts are cut, and of many stations and rows the first lines are drawn and the rest
// counted. How long such a status holds the page is measured by bench/page/dsn_size_bench.mjs.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, screenshotPath, until } from './support/browser.js';
import { buildStatus, emitStatus } from './support/dsn_statuses.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();

const MILLION = 1_000_000;

// Builds the status of `kind` in the page and delivers it with the drawer open.
async function deliver(page, kind) {
  await page.click('#dsn-toggle');
  await page.evaluate(buildStatus, kind);
  await emitStatus(page);
  await until(page, () => document.querySelector('#dsn-stations .dsn-station'));
}

// Selects the Artemis II card and opens its panel.
async function openPanel(page, card) {
  await card('artemis-2').locator('.card-body').click();
  await card('artemis-2').locator('.card-details-btn').click();
  await page.waitForTimeout(400); // the panel slides in
}

describe('DSN statuses at the size bound', () => {
  test('million-character names are cut in the drawer, the card and the panel', async () => {
    const { page, card, errors, context } = await bootShellPage(session);
    await deliver(page, 'names');
    await page.screenshot({ path: screenshotPath('page-1400x900-dsn-long-names.png') });
    await openPanel(page, card);
    await page.screenshot({ path: screenshotPath('page-1400x900-dsn-long-names-panel.png') });

    // Texts as shown, a long one as its length (a failing test must not print a million characters).
    const texts = (selector) =>
      page.locator(selector).evaluateAll((els) =>
        els.map(({ textContent: s }) => (s.length > 200 ? `${s.length} characters` : s)),
      );
    const cut = (c) => `${c.repeat(63)}…`;
    assert.deepEqual(await texts('.dsn-station-name'), ['Goldstone', cut('M')]);
    assert.deepEqual(await texts('.dsn-dish-name'), [cut('W'), 'DSS14']);
    assert.deepEqual(await texts('.mission-card[data-id="artemis-2"] .card-dsn'), [
      `DSN: Goldstone ${cut('W')} · 2.50s RTLT`,
    ]);
    assert.deepEqual(await texts('#detail-panel .dsn-detail-row > *'), [cut('W'), 'Goldstone', '2.50s']);
    // The status itself keeps the whole names: the cut is the display's alone.
    assert.equal(await page.evaluate(() => JSON.parse(window.__statusJson).stations[1].name.length), MILLION);

    assert.deepEqual(errors, []);
    await context.close();
  });

  const counts = [
    ['45,000 empty stations', 'stations', { stations: 100, rows: 0, contacts: 0, notes: ['… 44900 more stations'] }],
    [
      '7,480 rows of one station tracking Artemis II',
      'rows',
      { stations: 1, rows: 99, contacts: 99, notes: ['… 7381 more rows', '… 7381 more contacts'] },
    ],
  ];
  for (const [what, kind, drawn] of counts) {
    test(`${what}: the drawer draws its first 100 lines and counts the rest`, async () => {
      const { page, card, errors, context } = await bootShellPage(session);
      await deliver(page, kind);
      // The drawer's end, where the note counts what is not drawn.
      await page.locator('#dsn-drawer').evaluate((el) => (el.scrollTop = el.scrollHeight));
      await page.locator('#dsn-panel').screenshot({ path: screenshotPath(`page-1400x900-dsn-${kind}-end.png`) });
      await openPanel(page, card);
      await page.screenshot({ path: screenshotPath(`page-1400x900-dsn-${kind}.png`) });

      const count = (selector) => page.locator(selector).count();
      assert.deepEqual(
        {
          stations: await count('.dsn-station'),
          rows: await count('.dsn-dish'),
          contacts: await count('.dsn-detail-row'),
          notes: await page.locator('.dsn-more').allTextContents(),
        },
        drawn,
      );
      if (kind === 'rows') {
        assert.equal(await page.locator('.dsn-active-count').textContent(), '7480 active');
        assert.equal(await card('artemis-2').locator('.card-dsn').textContent(), 'DSN: Goldstone DSS0 +7479 · 2.50s RTLT');
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
