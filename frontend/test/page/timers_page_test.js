// The page in the shell: polling of a selection, the retry pass and the five-minute refresh.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, until } from './support/browser.js';
import { track, tracks } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();
const boot = (bridge, options) => bootShellPage(session, bridge, options);

const PSYCHE_TRACK = track('psyche', { at: () => [3e8, 1e8, 0] });

describe('selection polling, retry pass and refresh in the shell', () => {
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
