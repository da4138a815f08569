// The page in the shell: polling of a selection, the retry passes and the five-minute refresh.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, screenshotPath, until } from './support/browser.js';
import { catalogue, track, tracks } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();
const boot = (bridge, options) => bootShellPage(session, bridge, options);

const PSYCHE_TRACK = track('psyche', { at: () => [3e8, 1e8, 0] });

// The ids of the cards that show a metrics line, in list order.
const withMetrics = (page) =>
  page.locator('.mission-card').evaluateAll((cards) =>
    cards.filter((c) => c.querySelector('.card-metrics')).map((c) => c.dataset.id),
  );

// Gives the fake service the tracks it holds after its first run.
const fillService = (page, held) =>
  page.evaluate((all) => {
    for (const [id, points] of Object.entries(all)) window.__fake.setTrajectory(id, points);
  }, held);

describe('selection polling, retry pass and refresh in the shell', () => {
  test('a selected mission without points polls once a second until points arrive', async () => {
    const { page, card, trajectoryCalls, draws, context } = await boot();
    assert.equal(await trajectoryCalls('psyche'), 1);
    // Past the retry passes at 3, 9 and 21 s, still without points; the next one is at 45 s.
    await page.clock.runFor(21500);
    assert.equal(await trajectoryCalls('psyche'), 4);

    await card('psyche').click();
    assert.equal(await trajectoryCalls('psyche'), 5, 'the first request goes out at once');
    assert.equal(
      await page.locator('#detail-panel .detail-empty').textContent(),
      'Trajectory data unavailable for this mission.',
    );
    await page.clock.runFor(1000);
    assert.equal(await trajectoryCalls('psyche'), 6);
    await page.clock.runFor(1000);
    assert.equal(await trajectoryCalls('psyche'), 7);

    // Another selection ends the polling.
    await card('mro').click();
    await page.clock.runFor(3000);
    assert.equal(await trajectoryCalls('psyche'), 7);

    await card('psyche').click();
    assert.equal(await trajectoryCalls('psyche'), 8);
    const drawsBefore = await draws();
    await page.evaluate((pts) => window.__fake.setTrajectory('psyche', pts), PSYCHE_TRACK);
    await page.clock.runFor(1000);
    assert.equal(await trajectoryCalls('psyche'), 9);
    assert.equal(await page.locator('#detail-panel .stat-label').first().textContent(), 'Distance (Sun)');
    assert.equal(await page.locator('#detail-panel .stat-value').first().textContent(), '316.2M km');
    assert.ok((await draws()) > drawsBefore, 'the canvas shows the points');
    await page.clock.runFor(3000);
    assert.equal(await trajectoryCalls('psyche'), 9, 'polling ended');
    await context.close();
  });

  test('a clicked card shows its metrics line as soon as its track arrives', async () => {
    const { page, card, context } = await boot();
    await page.clock.runFor(3500);
    await page.evaluate((pts) => window.__fake.setTrajectory('psyche', pts), PSYCHE_TRACK);
    await card('psyche').click();
    // No DSN status and no page clock step: the stored points alone draw the line.
    await until(page, () => document.querySelector('[data-id="psyche"] .card-metrics'));
    assert.deepEqual(await card('psyche').locator('.card-metrics span').allTextContents(), [
      '316.2M km from Sun',
      '1.50 km/s',
    ]);
    assert.equal(await card('psyche').getAttribute('class'), 'mission-card selected');
    await context.close();
  });

  test('the retry passes fill every card once the service has run, then ask once a minute', async () => {
    // The service answers empty until the end of its first run, 7 s in.
    const { page, card, trajectoryCalls, errors, context } = await boot({ trajectories: {} });
    assert.deepEqual(await withMetrics(page), []);
    await page.clock.runFor(3000);
    assert.deepEqual(await withMetrics(page), [], 'the first pass comes too early');
    await page.clock.runFor(4000);
    await fillService(page, tracks());
    await page.clock.runFor(1900);
    assert.deepEqual(await withMetrics(page), ['artemis-2'], 'the selection\'s polling brought its own');
    await page.clock.runFor(200); // the second pass, 6 s after the first
    const filled = catalogue().map((m) => m.id).filter((id) => id !== 'psyche');
    assert.deepEqual(await withMetrics(page), filled);
    assert.deepEqual(await card('voyager-1').locator('.card-metrics span').allTextContents(), [
      '25.1B km from Sun',
      '16.99 km/s',
    ]);
    await page.screenshot({ path: screenshotPath('page-1400x900-cards-after-retries.png') });
    await page.locator('#mission-list').evaluate((el) => (el.scrollTop = el.scrollHeight));
    await page.locator('#sidebar').screenshot({ path: screenshotPath('page-1400x900-cards-after-retries-end.png') });

    // Psyche never gets points: passes at 21, 45 and 93 s, then one a minute, for it alone.
    const voyager = await trajectoryCalls('voyager-1');
    await page.clock.runFor(300000 - 9100);
    const psyche = await trajectoryCalls('psyche');
    assert.equal(psyche, 9, 'the start, then passes at 3, 9, 21, 45, 93, 153, 213 and 273 s');
    await page.clock.runFor(600000);
    assert.equal((await trajectoryCalls('psyche')) - psyche, 10, 'once a minute');
    assert.equal(await trajectoryCalls('voyager-1'), voyager, 'a mission with points is not asked again');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a new mission list asks at once for its new missions\' tracks, then by the retry passes', async () => {
    const held = { ...tracks(), psyche: PSYCHE_TRACK };
    const { page, card, trajectoryCalls, context } = await boot({ trajectories: held });
    await page.clock.runFor(60000);
    assert.equal(await trajectoryCalls('voyager-1'), 1, 'every mission had points: no pass');

    // A configured list with two missions the service has no track for yet.
    const list = catalogue();
    for (const id of ['probe-a', 'probe-b']) {
      list.push({ ...structuredClone(list[2]), id, name: `Probe ${id}`, dsn_target_name: null });
    }
    await page.evaluate((missions) => {
      window.__fake.setMissions(missions);
      window.__fake.emit('missions:updated', null);
    }, list);
    await until(page, () => window.__fake.trajectoryCalls('probe-b') === 1);
    assert.equal(await card('probe-a').locator('.card-metrics').count(), 0);
    assert.equal(await trajectoryCalls('probe-a'), 1);
    assert.equal(await trajectoryCalls('voyager-1'), 1, 'only missions without points are asked');
    await page.clock.runFor(5900);
    assert.deepEqual([await trajectoryCalls('probe-a'), await trajectoryCalls('probe-b')], [1, 1]);
    await page.clock.runFor(200);
    assert.deepEqual([await trajectoryCalls('probe-a'), await trajectoryCalls('probe-b')], [2, 2],
      'the next pass after the gap that the first one took the place of');

    await fillService(page, {
      'probe-a': track('probe-a', { at: () => [4e8, 0, 0] }),
      'probe-b': track('probe-b', { at: () => [5e8, 0, 0] }),
    });
    await page.clock.runFor(12000);
    assert.equal(await card('probe-a').locator('.card-metrics span').first().textContent(), '400.0M km from Sun');
    assert.equal(await card('probe-b').locator('.card-metrics span').first().textContent(), '500.0M km from Sun');
    await page.clock.runFor(120000);
    assert.deepEqual([await trajectoryCalls('probe-a'), await trajectoryCalls('probe-b')], [3, 3], 'passes ended');
    await context.close();
  });

  test('the first retry pass, 3 s in, brings late points to the cards', async () => {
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
    // Watch which mission the overlay names from Voyager 1's selection on.
    await page.evaluate(() => {
      window.__canvasTexts = [];
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        window.__canvasTexts.push(text);
        return fillText.call(this, text, ...rest);
      };
    });
    await card('voyager-1').click();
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

    // The same track again keeps what is shown; a changed one is shown.
    const distance = () => page.locator('#detail-panel .stat-value').first().textContent();
    const shown = await distance();
    const farther = tracks()['artemis-2'].map((p) => ({ ...p, x: 2 * p.x, y: 2 * p.y, z: 2 * p.z,
      distance_earth_km: 2 * p.distance_earth_km }));
    await page.clock.runFor(300000);
    await until(page, () => window.__fake.trajectoryCalls('artemis-2-moon') === 3);
    assert.equal(await distance(), shown);
    await page.evaluate((points) => window.__fake.setTrajectory('artemis-2', points), farther);
    await page.clock.runFor(300000);
    await until(page, () => window.__fake.trajectoryCalls('artemis-2-moon') === 4);
    assert.notEqual(await distance(), shown, 'the farther track is shown');
    await context.close();
  });
});
