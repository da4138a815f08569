// The page inside the desktop shell: a fake bridge stands in for the native side.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, openShellPage, screenshotPath, until } from './support/browser.js';
import { NOW, catalogue, dsnStatus, track, tracks } from './support/fixtures.js';

const session = pageSession();

async function boot(bridge = {}, options = {}) {
  const opened = await openShellPage(
    session.browser,
    session.server.url,
    { missions: catalogue(), trajectories: tracks(), ...bridge },
    options,
  );
  const { page } = opened;
  opened.card = (id) => page.locator(`.mission-card[data-id="${id}"]`);
  opened.draws = () => page.evaluate(() => window.__draws);
  opened.trajectoryCalls = (id) => page.evaluate((x) => window.__fake.trajectoryCalls(x), id);
  opened.panelName = () => page.locator('#detail-panel .detail-name').textContent();
  opened.panelOpen = () => page.evaluate(() => document.getElementById('detail-panel').classList.contains('visible'));
  return opened;
}

const PSYCHE_TRACK = track('psyche', { at: () => [3e8, 1e8, 0] });

const RGB = {
  green: 'rgb(74, 222, 128)',
  blue: 'rgb(56, 189, 248)',
  amber: 'rgb(251, 191, 36)',
  dim: 'rgb(100, 116, 139)',
  secondary: 'rgb(148, 163, 184)',
  red: 'rgb(248, 113, 113)',
};

describe('page in the shell', () => {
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
    await page.clock.runFor(1000);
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

  test('the detail panel closes by back button, Escape, history back and a swipe on its handle', async () => {
    // The handle shows on narrow windows, the ones with touch.
    const { page, card, panelOpen, context } = await boot(
      {},
      { contextOptions: { hasTouch: true, viewport: { width: 760, height: 900 } } },
    );
    const open = async () => {
      await card('artemis-2').locator('.card-details-btn').click();
      assert.equal(await panelOpen(), true);
    };
    const historyLength = () => page.evaluate(() => history.length);

    const start = await historyLength();
    await open();
    assert.equal(await historyLength(), start + 1, 'opening pushes one entry');
    await page.click('#detail-back-btn');
    assert.equal(await panelOpen(), false);

    await open();
    await page.keyboard.press('Escape');
    assert.equal(await panelOpen(), false);

    await open();
    await page.evaluate(() => history.back());
    await until(page, () => !document.getElementById('detail-panel').classList.contains('visible'));

    const swipe = (dx) =>
      page.evaluate((distance) => {
        const handle = document.getElementById('detail-handle');
        const touch = (x) => new Touch({ identifier: 1, target: handle, clientX: x, clientY: 300 });
        handle.dispatchEvent(new TouchEvent('touchstart', { touches: [touch(500)], bubbles: true }));
        handle.dispatchEvent(
          new TouchEvent('touchend', { touches: [], changedTouches: [touch(500 + distance)], bubbles: true }),
        );
      }, dx);
    await open();
    await swipe(40);
    assert.equal(await panelOpen(), true, '40 px is not enough');
    await swipe(-80);
    assert.equal(await panelOpen(), true, 'a swipe to the left does not close');
    await swipe(41);
    assert.equal(await panelOpen(), false);

    await open();
    await page.click('#detail-handle');
    assert.equal(await panelOpen(), false, 'a click on the handle closes');
    await context.close();
  });

  test('the crew list opens and closes by its toggle', async () => {
    const { page, card, context } = await boot();
    await card('artemis-2').locator('.card-details-btn').click();
    const grid = page.locator('#crew-list');
    const arrow = page.locator('.crew-toggle .toggle-arrow');
    assert.equal(await grid.getAttribute('class'), 'crew-grid collapsed');
    assert.equal(await grid.isVisible(), false);
    assert.equal(await page.locator('.crew-toggle').textContent(), 'Crew ▶');

    await page.click('.crew-toggle');
    assert.equal(await grid.isVisible(), true);
    assert.equal(await arrow.getAttribute('class'), 'toggle-arrow open');
    const crew = await page.locator('.crew-card').evaluateAll((cards) =>
      cards.map((c) => [...c.children].map((x) => x.textContent).slice(0, 3)),
    );
    assert.deepEqual(crew[3], ['Jeremy Hansen', 'Mission Specialist 2', 'CSA · Canada']);
    assert.equal(crew.length, 4);

    await page.click('.crew-toggle');
    assert.equal(await grid.isVisible(), false);
    assert.equal(await arrow.getAttribute('class'), 'toggle-arrow');
    await context.close();
  });

  test('About: F1, a title click and Close; the version in the shell; Escape prefers the panel', async () => {
    const { page, card, panelOpen, context } = await boot();
    const overlay = page.locator('#about-overlay');
    const shown = () => overlay.isVisible();
    await until(page, () => document.getElementById('about-version').textContent !== '');
    assert.equal(await page.locator('#about-version').textContent(), 'v0.5.2');
    assert.equal(await shown(), false);

    await page.keyboard.press('F1');
    assert.equal(await shown(), true);
    assert.equal(await page.locator('.desktop-keys').isVisible(), true);
    assert.equal(await page.locator('.mobile-keys').isVisible(), false);
    await page.keyboard.press('F1');
    assert.equal(await shown(), false);

    await page.click('#app-title');
    assert.equal(await shown(), true);
    await page.click('#about-close');
    assert.equal(await shown(), false);
    await page.click('#app-title');
    // The overlay covers the title; its click handler still toggles.
    await page.locator('#app-title').dispatchEvent('click');
    assert.equal(await shown(), false);

    await card('artemis-2').locator('.card-details-btn').click();
    await page.keyboard.press('F1');
    await page.keyboard.press('Escape');
    assert.equal(await panelOpen(), false);
    assert.equal(await shown(), true, 'the first Escape closes only the panel');
    await page.keyboard.press('Escape');
    assert.equal(await shown(), false);
    await context.close();
  });

  test('a refused version call reads "dev"', async () => {
    const { page, context } = await boot({ version: null });
    await until(page, () => document.getElementById('about-version').textContent !== '');
    assert.equal(await page.locator('#about-version').textContent(), 'dev');
    await context.close();
  });

  test('Ctrl+w closes the window through the window module; Ctrl+W does nothing', async () => {
    const { page, context } = await boot();
    const closes = () => page.evaluate(() => window.__fake.calls.filter((c) => c.cmd === 'plugin:window|close'));
    await page.keyboard.press('Control+Shift+KeyW');
    await page.keyboard.press('Control+KeyQ');
    await page.waitForTimeout(200);
    assert.deepEqual(await closes(), []);
    await page.keyboard.press('Control+KeyW');
    await until(page, () => window.__fake.commandCount('plugin:window|close') > 0);
    assert.equal((await closes()).length, 1);
    await context.close();
  });

  test('"missions:updated" redraws the cards and the open panel but not the canvas', async () => {
    const { page, card, draws, panelOpen, context } = await boot();
    await card('artemis-2').locator('.card-details-btn').click();
    const calls = () => page.evaluate(() => window.__fake.commandCount('get_trajectory'));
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
    assert.equal(await flybyLine.textContent(), 'Lunar Flyby (Closest Approach) T-3d 8h');
    assert.equal(await panelOpen(), true);
    assert.equal(await card('artemis-2').getAttribute('class'), 'mission-card selected');
    assert.equal(await card('artemis-2').locator('.card-metrics').count(), 1, 'metrics from the cache');
    assert.equal(await draws(), drawsBefore, 'the canvas is left as it was');
    assert.equal(await calls(), callsBefore, 'no trajectory is fetched');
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

  test('a selected mission without points polls once a second until points arrive', async () => {
    const { page, card, trajectoryCalls, draws, context } = await boot();
    assert.equal(await trajectoryCalls('psyche'), 1);
    await page.clock.runFor(3500); // past the one retry pass, still without points
    assert.equal(await trajectoryCalls('psyche'), 2);

    await card('psyche').click();
    assert.equal(await trajectoryCalls('psyche'), 3, 'the first request goes out at once');
    assert.equal(
      await page.locator('#detail-panel .detail-empty').textContent(),
      'Trajectory data unavailable for this mission.',
    );
    await page.clock.runFor(1000);
    assert.equal(await trajectoryCalls('psyche'), 4);
    await page.clock.runFor(1000);
    assert.equal(await trajectoryCalls('psyche'), 5);

    // Another selection ends the polling.
    await card('mro').click();
    await page.clock.runFor(3000);
    assert.equal(await trajectoryCalls('psyche'), 5);

    await card('psyche').click();
    assert.equal(await trajectoryCalls('psyche'), 6);
    const drawsBefore = await draws();
    await page.evaluate((pts) => window.__fake.setTrajectory('psyche', pts), PSYCHE_TRACK);
    await page.clock.runFor(1000);
    assert.equal(await trajectoryCalls('psyche'), 7);
    assert.equal(await page.locator('#detail-panel .stat-label').first().textContent(), 'Distance (Sun)');
    assert.equal(await page.locator('#detail-panel .stat-value').first().textContent(), '316.2M km');
    assert.ok((await draws()) > drawsBefore, 'the canvas shows the points');
    await page.clock.runFor(3000);
    assert.equal(await trajectoryCalls('psyche'), 7, 'polling ended');
    await context.close();
  });

  test('the retry pass brings late points to the cards', async () => {
    const { page, card, trajectoryCalls, context } = await boot();
    assert.equal(await card('psyche').locator('.card-metrics').count(), 0);
    await page.evaluate((pts) => window.__fake.setTrajectory('psyche', pts), PSYCHE_TRACK);
    await page.clock.runFor(2900);
    assert.equal(await trajectoryCalls('psyche'), 1);
    await page.clock.runFor(200);
    assert.equal(await trajectoryCalls('psyche'), 2);
    assert.equal(await card('psyche').locator('.card-metrics span').first().textContent(), '316.2M km from Sun');
    assert.equal(await trajectoryCalls('voyager-1'), 1, 'only missions without points are retried');
    await context.close();
  });

  test('a trajectory answer for a mission no longer selected is cached, not drawn', async () => {
    const { page, card, trajectoryCalls, panelName, context } = await boot();
    await page.clock.runFor(3500);
    await page.evaluate((pts) => {
      window.__fake.hold('psyche');
      window.__fake.setTrajectory('psyche', pts);
    }, PSYCHE_TRACK);

    await card('psyche').click();
    await card('voyager-1').click();
    // The view redraws ten times a second: watch which mission its overlay names.
    await page.evaluate(() => {
      window.__canvasTexts = [];
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        window.__canvasTexts.push(text);
        return fillText.call(this, text, ...rest);
      };
    });
    await page.evaluate(() => window.__fake.release('psyche'));
    await page.evaluate(() => new Promise((resolve) => queueMicrotask(resolve)));
    await page.clock.runFor(100);
    assert.equal(await panelName(), 'Voyager 1');
    const drawn = await page.evaluate(() => window.__canvasTexts);
    assert.ok(drawn.includes('Voyager 1') && !drawn.includes('Psyche'), 'the canvas keeps Voyager 1');

    const calls = await trajectoryCalls('psyche');
    await card('psyche').click();
    assert.equal(await trajectoryCalls('psyche'), calls, 'the late answer was cached');
    assert.equal(await page.locator('#detail-panel .stat-value').first().textContent(), '316.2M km');
    await context.close();
  });

  test('every five minutes the selected active mission\'s tracks are fetched again', async () => {
    const { page, trajectoryCalls, draws, context } = await boot();
    const drawsBefore = await draws();
    await page.clock.runFor(299000);
    assert.equal(await trajectoryCalls('artemis-2'), 1);
    await page.clock.runFor(1000);
    await until(page, () => window.__fake.trajectoryCalls('artemis-2-moon') === 2);
    assert.equal(await trajectoryCalls('artemis-2'), 2);
    assert.ok((await draws()) > drawsBefore);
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
