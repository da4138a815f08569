// The page in the shell: its cards, the DSN drawer and mission updates.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, screenshotPath, until } from './support/browser.js';
import { NOW, catalogue, dsnStatus } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();
const boot = (bridge, options) => bootShellPage(session, bridge, options);

const RGB = {
  green: 'rgb(74, 222, 128)',
  blue: 'rgb(56, 189, 248)',
  amber: 'rgb(251, 191, 36)',
  dim: 'rgb(100, 116, 139)',
};

describe('cards, DSN drawer and mission updates in the shell', () => {
  test('cards of the built-in catalogue: badges, metrics, MET ticking, next milestone', async () => {
    const { page, card, errors, context } = await boot();
    const names = await page.locator('.mission-card .name').allTextContents();
    assert.deepEqual(names, catalogue().map((m) => m.name));

    const badges = [
      ['artemis-2', 'LIVE', RGB.green],
      ['jwst', 'ORBITING', RGB.blue],
      ['voyager-1', 'EXTENDED', RGB.amber],
      ['europa-clipper', 'EN ROUTE', RGB.blue],
      ['juno', 'COMPLETE', RGB.dim],
    ];
    for (const [id, label, colour] of badges) {
      const badge = card(id).locator('.status');
      assert.equal(await badge.textContent(), label, id);
      assert.equal(await badge.evaluate((el) => getComputedStyle(el).color), colour, id);
    }

    const metrics = (id) => card(id).locator('.card-metrics span').allTextContents();
    assert.deepEqual(await metrics('artemis-2'), ['242K km from Earth', '1.55 km/s', 'decel: 0.0123 m/s²']);
    assert.equal(await card('artemis-2').locator('.accel-negative').count(), 1);
    assert.deepEqual(await metrics('jwst'), ['1.5M km from Earth', '0.20 km/s', 'accel: 0.0000 m/s²']);
    assert.equal(await card('jwst').locator('.accel-positive').count(), 1);
    assert.deepEqual(await metrics('voyager-1'), ['25.1B km from Sun', '16.99 km/s']);
    assert.equal(await card('psyche').locator('.card-metrics').count(), 0, 'no points, no metrics');

    assert.equal(await card('artemis-2').locator('.card-met').textContent(), 'T+1d 13:24:48');
    assert.equal(await card('parker-solar-probe').locator('.card-met').textContent(), 'T+2791d 04:29:00');
    assert.equal(await page.locator('.card-met').count(), 2, 'only active missions');
    // Moved on at the page clock's tick after the whole second.
    await page.clock.runFor(1100);
    assert.equal(await card('artemis-2').locator('.card-met').textContent(), 'T+1d 13:24:49');
    assert.equal(await card('parker-solar-probe').locator('.card-met').textContent(), 'T+2791d 04:29:01');

    const next = (id) => card(id).locator('.card-milestone');
    assert.equal(await next('artemis-2').textContent(), 'Next: Lunar Flyby (Closest Approach) T-3d 11h');
    assert.equal(await next('artemis-2').locator('.milestone-countdown').textContent(), 'T-3d 11h');
    assert.equal(await next('psyche').textContent(), 'Next: Mars Gravity Assist T-27d 12h');
    assert.equal(await next('lucy').textContent(), 'Next: Eurybates Flyby T-~17mo');
    assert.equal(await next('juno').count(), 0, 'every milestone completed');

    // The first active mission is selected and carries the only details button.
    assert.deepEqual(
      await page.locator('.mission-card.selected').evaluateAll((els) => els.map((e) => e.dataset.id)),
      ['artemis-2'],
    );
    assert.equal(await page.locator('.card-details-btn').count(), 1);
    assert.equal(await card('artemis-2').locator('.card-details-btn').textContent(), 'Details ▶');

    // The daily version check ran once and noted its time.
    assert.equal(await page.evaluate(() => window.__fake.commandCount('fetch_latest_version')), 1);
    assert.equal(await page.evaluate(() => localStorage.getItem('vnq_update_last_checked')), String(NOW));

    await page.screenshot({ path: screenshotPath('page-1400x900-cards.png') });
    assert.deepEqual(errors, []);
    assert.deepEqual(await page.evaluate(() => window.__policyViolations), []);
    await context.close();
  });

  test('a DSN status fills the drawer and the cards\' DSN lines; the header opens the drawer', async () => {
    const { page, card, errors, context } = await boot();
    const title = page.locator('#dsn-title');
    assert.equal(await title.getAttribute('class'), 'dsn-no-data');
    assert.equal(await page.locator('#dsn-drawer').evaluate((el) => el.getBoundingClientRect().height), 0);

    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    assert.equal(await page.locator('#dsn-timestamp').textContent(), '14:05:09 UTC');
    assert.equal(await title.getAttribute('class'), '');
    await page.waitForTimeout(400); // the heading brightens over 0.3 s
    assert.equal(await title.evaluate((el) => getComputedStyle(el).color), 'rgb(226, 232, 240)');

    const stations = await page.locator('.dsn-station').evaluateAll((blocks) =>
      blocks.map((b) => ({
        name: b.querySelector('.dsn-station-name').textContent,
        count: b.querySelector('.dsn-active-count')?.textContent ?? null,
        rows: [...b.querySelectorAll('.dsn-dish')].map((r) => [
          r.className,
          r.querySelector('.dsn-dish-main').textContent,
          r.querySelector('.dsn-dish-details')?.textContent ?? null,
        ]),
      })),
    );
    assert.deepEqual(stations, [
      {
        name: 'Goldstone',
        count: '2 active',
        rows: [
          ['dsn-dish active', 'DSS24▲EM2', 'S · 2.0 Mbps · -112.5 dBm · 300K km · 2.50s RTLT'],
          ['dsn-dish active', 'DSS26▲EM2', null],
          ['dsn-dish idle', 'DSS14─', null],
        ],
      },
      {
        name: 'Madrid',
        count: '1 active',
        rows: [['dsn-dish active', 'DSS63▲VGR1', 'X · 160 bps · 0 dBm · 25.1B km · 46h 30m RTLT']],
      },
    ]);

    // Cards keep their metrics and gain a DSN line.
    assert.equal(await card('artemis-2').locator('.card-dsn').textContent(), 'DSN: Goldstone DSS24 +1 · 2.50s RTLT');
    assert.equal(await card('voyager-1').locator('.card-dsn').textContent(), 'DSN: Madrid DSS63 · 46h 30m RTLT');
    assert.equal(await card('artemis-2').locator('.card-metrics').count(), 1);
    assert.equal(await card('jwst').locator('.card-dsn').count(), 0);

    // The panel of the selected active mission picks the contacts up at its next redraw.
    await page.clock.runFor(5000);
    const contacts = await page
      .locator('#detail-panel .dsn-detail-row')
      .evaluateAll((rows) => rows.map((r) => [...r.children].map((c) => c.textContent)));
    assert.deepEqual(contacts, [
      ['DSS24', 'Goldstone', '2.50s'],
      ['DSS26', 'Goldstone', '2.50s'],
    ]);

    // A later status without Artemis takes its DSN line away.
    await page.evaluate(() => window.__fake.emit('dsn:update', { timestamp: '2026-04-03T14:05:24Z', stations: [] }));
    assert.equal(await card('artemis-2').locator('.card-dsn').count(), 0);
    assert.equal(await page.locator('#dsn-timestamp').textContent(), '14:05:24 UTC');
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());

    const drawer = () => page.locator('#dsn-drawer').getAttribute('class');
    await page.click('#dsn-toggle');
    assert.equal(await drawer(), 'dsn-drawer');
    await page.click('#dsn-toggle');
    assert.equal(await drawer(), 'dsn-drawer collapsed');
    await page.click('#dsn-toggle');
    await page.waitForTimeout(400); // the drawer slides open
    await page.screenshot({ path: screenshotPath('page-1400x900-dsn.png') });
    await card('artemis-2').locator('.card-details-btn').click();
    await page.waitForTimeout(400); // the panel slides in
    await page.screenshot({ path: screenshotPath('page-1400x900-detail.png') });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a click selects a card, moves the details button and shows the mission', async () => {
    const { page, card, draws, trajectoryCalls, panelName, panelOpen, context } = await boot();
    const before = await draws();
    await card('voyager-1').click();
    assert.equal(await card('voyager-1').getAttribute('class'), 'mission-card selected');
    assert.equal(await card('artemis-2').getAttribute('class'), 'mission-card');
    assert.equal(await card('voyager-1').locator('.card-details-btn').count(), 1);
    assert.equal(await page.locator('.card-details-btn').count(), 1);
    assert.equal(await panelName(), 'Voyager 1');
    assert.ok((await draws()) > before, 'the canvas shows the new mission');
    assert.equal(await trajectoryCalls('voyager-1'), 1, 'cached points: no request');

    // With the panel open, another card redraws it in place and it stays open. The open panel
    // covers the wide sidebar, so the card gets its click from the script.
    await card('voyager-1').locator('.card-details-btn').click();
    assert.equal(await panelOpen(), true);
    await card('jwst').dispatchEvent('click');
    assert.equal(await panelName(), 'James Webb Space Telescope');
    assert.equal(await panelOpen(), true);
    assert.equal(await card('jwst').locator('.card-details-btn').count(), 1);

    // Clicking the selected card again runs the selection once more.
    const again = await draws();
    await card('jwst').dispatchEvent('click');
    assert.ok((await draws()) > again);
    await context.close();
  });

  test('"missions:updated" redraws the cards and the open panel but not the canvas', async () => {
    const { page, card, draws, panelOpen, context } = await boot();
    await card('artemis-2').locator('.card-details-btn').click();
    // Of the missions with points: Psyche, without, is asked again at the news.
    const calls = () => page.evaluate(() => window.__fake.calls
      .filter((c) => c.cmd === 'get_trajectory' && c.args.missionId !== 'psyche').length);
    const [drawsBefore, callsBefore] = [await draws(), await calls()];

    const updated = catalogue();
    const flyby = updated[0].milestones.find((m) => m.name.startsWith('Lunar Flyby'));
    flyby.date = '2026-04-06T20:00:00Z';
    updated[2].name = 'Voyager 1 (renamed)';
    await page.evaluate((list) => {
      window.__fake.setMissions(list);
      window.__fake.emit('missions:updated', null);
    }, updated);
    await until(page, () => document.querySelector('[data-id="voyager-1"] .name').textContent.endsWith('(renamed)'));

    assert.equal(
      await card('artemis-2').locator('.card-milestone').textContent(),
      'Next: Lunar Flyby (Closest Approach) T-3d 8h',
    );
    const flybyLine = page.locator('#detail-panel .timeline-name', { hasText: 'Lunar Flyby' });
    // The blank before the countdown is the card's only; the timeline's span keeps its margin.
    assert.equal(await flybyLine.textContent(), 'Lunar Flyby (Closest Approach)T-3d 8h');
    assert.equal(await panelOpen(), true);
    assert.equal(await card('artemis-2').getAttribute('class'), 'mission-card selected');
    assert.equal(await card('artemis-2').locator('.card-metrics').count(), 1, 'metrics from the cache');
    assert.equal(await draws(), drawsBefore, 'the canvas is left as it was');
    assert.equal(await calls(), callsBefore, 'no track that the page holds is fetched');
    await context.close();
  });

  test('record texts holding markup show as text', async () => {
    const missions = catalogue();
    missions[0].name = '<b>Bold</b> & <img src=x onerror="window.__pwned=1">';
    missions[0].crew[0].bio = '<i>italic</i>';
    const { page, card, context } = await boot({ missions });
    assert.equal(await card('artemis-2').locator('.name').textContent(), missions[0].name);
    await card('artemis-2').locator('.card-details-btn').click();
    assert.equal(await page.locator('#detail-panel .detail-name').textContent(), missions[0].name);
    assert.equal(await page.locator('.crew-bio').first().textContent(), '<i>italic</i>');
    assert.equal(await page.locator('#app b, #app i, #app img').count(), 0);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    await context.close();
  });

  test('only an http or https info address becomes the "Mission Info" link', async () => {
    const missions = catalogue();
    const urls = {
      'artemis-2': 'javascript:window.__pwned=1',
      jwst: 'http://example.test/jwst',
      'voyager-1': null,
      'voyager-2': 'data:text/html,hello',
      'europa-clipper': '',
      lucy: 'HTTPS://example.test/lucy',
      juno: 'not a url',
    };
    for (const m of missions) if (m.id in urls) m.info_url = urls[m.id];
    const { page, card, context } = await boot({ missions });
    const link = page.locator('#detail-panel .detail-link');
    const expected = { jwst: 'http://example.test/jwst', lucy: 'HTTPS://example.test/lucy' };
    for (const id of Object.keys(urls)) {
      await card(id).click();
      if (expected[id]) {
        assert.equal(await link.getAttribute('href'), expected[id], id);
        assert.equal(await link.getAttribute('target'), '_blank');
        assert.equal(await link.innerHTML(), 'Mission Info →');
      } else {
        assert.equal(await link.count(), 0, id);
      }
    }
    await context.close();
  });

  test('an empty mission list: no cards, no selection, subscriptions still made', async () => {
    const { page, context, errors } = await boot({ missions: [] });
    assert.equal(await page.locator('#mission-list').innerHTML(), '');
    assert.equal(await page.evaluate(() => window.__fake.commandCount('get_trajectory')), 0);
    await until(page, () => window.__fake.commandCount('plugin:event|listen') === 2);
    const events = await page.evaluate(() =>
      window.__fake.calls.filter((c) => c.cmd === 'plugin:event|listen').map((c) => [c.args.event, c.args.target]),
    );
    assert.deepEqual(events, [
      ['dsn:update', { kind: 'Any' }],
      ['missions:updated', { kind: 'Any' }],
    ]);
    await page.clock.runFor(10000);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
