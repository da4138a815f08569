// The page with DSN statuses as large as the native side lets through (2 MiB of records): long
// feed texts are cut, many stations and rows are drawn, and no task blocks the page for long.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, screenshotPath } from './support/browser.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();

// A task longer than this freezes the page for the user.
const LONGEST_TASK_MS = 200;
const MILLION = 1_000_000;

// Statuses built inside the page, the worst cases that fit in the native side's bound (a row
// costs some 280 bytes, a station 88, plus the bytes of their texts): a million-character name
// as a station without dishes and as the dish tracking Artemis II; the 45,000 empty stations of
// a 1 MiB feed (about twice as many as fit); 7,480 rows of one station, all tracking Artemis II.
function buildStatus(kind) {
  const long = (c) => c.repeat(1_000_000);
  const row = (dish, target, extra = {}) => ({
    timestamp: '2026-04-03T12:00:05Z',
    station: 'gdscc',
    station_name: 'Goldstone',
    dish,
    target,
    band: 'S',
    uplink_rate_bps: null,
    downlink_rate_bps: 2000000,
    signal_power_dbm: -112.5,
    range_km: 300000,
    rtlt_seconds: 2.5,
    azimuth: 120.5,
    elevation: 33.25,
    ...extra,
  });
  const stations = {
    names: () => [
      { id: 'gdscc', name: 'Goldstone', dishes: [row(long('W'), 'EM2'), row('DSS14', null)] },
      { id: 'x', name: long('M'), dishes: [] },
    ],
    stations: () => Array.from({ length: 45000 }, () => ({ id: '', name: '', dishes: [] })),
    rows: () => [
      { id: 'gdscc', name: 'Goldstone', dishes: Array.from({ length: 7480 }, (_, i) => row(`DSS${i}`, 'EM2')) },
    ],
  }[kind]();
  // The shell hands the page the status as JSON text, read in the task that delivers it.
  window.__statusJson = JSON.stringify({ timestamp: '2026-04-03T14:05:09Z', stations });
}

// Notes every task of the page longer than 50 ms and every frame that took longer than 50 ms
// from its first task to its paint, from the start of a round on. The frames are needed: this
// chromium reports the style and layout work of a frame in no task, and that was where a long
// name went. The observers are made once: a fresh one misses the tasks of its first moments.
function watchLongTasks() {
  window.__longest = { task: 0, frame: 0 };
  if (window.__watching) return;
  const note = (kind) => (list) => {
    const longest = window.__longest;
    for (const e of list.getEntries()) longest[kind] = Math.max(longest[kind], Math.round(e.duration));
  };
  window.__watching = [note('task'), note('frame')].map((fn) => ({ fn, observer: new PerformanceObserver(fn) }));
  window.__watching[0].observer.observe({ type: 'longtask' });
  window.__watching[1].observer.observe({ type: 'long-animation-frame' });
}

// The longest task and frame since `watchLongTasks`, with the entries still queued.
function longestSoFar() {
  for (const { fn, observer } of window.__watching) fn({ getEntries: () => observer.takeRecords() });
  return window.__longest;
}

// Runs `step` three times, each after a fresh watch and followed by the time to draw (in real
// time: the page's clock is paused), and gives the longest task and frame of the quickest round.
// The machine's other load lengthens some rounds; a page that blocks lengthens all of them.
async function quickestRound(page, step) {
  await page.evaluate(watchLongTasks);
  await page.waitForTimeout(300);
  const rounds = [];
  for (let i = 0; i < 3; i++) {
    await page.evaluate(watchLongTasks);
    await step();
    await page.waitForTimeout(300);
    // A frame is drawn when someone looks: headless chromium draws none for a page left alone.
    await page.screenshot();
    await page.waitForTimeout(300);
    rounds.push(await page.evaluate(longestSoFar));
  }
  return rounds.reduce((a, b) => (Math.max(b.task, b.frame) < Math.max(a.task, a.frame) ? b : a));
}

// Delivers `json` as a status in a task of its own, as the shell does (a task the test runs
// directly is not observed; a message port is not held by the paused clock).
const emit = (page, json) =>
  page.evaluate((name) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => window.__fake.emit('dsn:update', JSON.parse(window[name]));
    channel.port2.postMessage(null);
  }, json);

// The status of `kind`, delivered after a small one so that each round draws it anew.
async function deliverRounds(page, kind) {
  await page.evaluate(buildStatus, kind);
  await page.evaluate(() => {
    window.__smallJson = JSON.stringify({ timestamp: '2026-04-03T14:05:00Z', stations: [] });
  });
  return quickestRound(page, async () => {
    await emit(page, '__smallJson');
    await page.waitForTimeout(100);
    await emit(page, '__statusJson');
  });
}

// Selecting the Artemis II card and opening its panel, then closing it, three times over.
function openPanelRounds(page, card) {
  return quickestRound(page, async () => {
    await card('artemis-2').locator('.card-body').click();
    await card('artemis-2').locator('.card-details-btn').click();
    await page.waitForTimeout(400); // the panel slides in
    await page.keyboard.press('Escape');
  });
}

const figures = ({ task, frame }) => `task ${task} ms, frame ${frame} ms`;

function assertQuick(what, round) {
  assert.ok(round.task < LONGEST_TASK_MS && round.frame < LONGEST_TASK_MS, `${what}: ${figures(round)}`);
}

describe('DSN statuses at the size bound', () => {
  test('million-character names are cut in the drawer, the card and the panel', async (t) => {
    const { page, card, errors, context } = await bootShellPage(session);
    await page.click('#dsn-toggle');
    const shown = await deliverRounds(page, 'names');
    await page.screenshot({ path: screenshotPath('page-1400x900-dsn-long-names.png') });
    const opened = await openPanelRounds(page, card);
    await card('artemis-2').locator('.card-details-btn').click();
    await page.waitForTimeout(400); // the panel slides in
    await page.screenshot({ path: screenshotPath('page-1400x900-dsn-long-names-panel.png') });
    t.diagnostic(`with the status: ${figures(shown)}; opening the panel: ${figures(opened)}`);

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

    assertQuick('with the status', shown);
    assertQuick('opening the panel', opened);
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
    test(`${what}: the drawer draws its first 100 lines and counts the rest, without a long task`, async (t) => {
      const { page, card, errors, context } = await bootShellPage(session);
      await page.click('#dsn-toggle');
      const shown = await deliverRounds(page, kind);
      // The drawer's end, where the note counts what is not drawn.
      await page.locator('#dsn-drawer').evaluate((el) => (el.scrollTop = el.scrollHeight));
      await page.locator('#dsn-panel').screenshot({ path: screenshotPath(`page-1400x900-dsn-${kind}-end.png`) });
      const opened = await openPanelRounds(page, card);
      await card('artemis-2').locator('.card-details-btn').click();
      await page.waitForTimeout(400); // the panel slides in
      await page.screenshot({ path: screenshotPath(`page-1400x900-dsn-${kind}.png`) });
      t.diagnostic(`with the status: ${figures(shown)}; opening the panel: ${figures(opened)}`);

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
      assertQuick('with the status', shown);
      assertQuick('opening the panel', opened);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
