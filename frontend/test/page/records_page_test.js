// The page in the shell under records that hold nulls, leap seconds, shared ids and numbers
// whose plain text is long.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, until } from './support/browser.js';
import { NOW, catalogue, dsnStatus, tracks } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();
const boot = (bridge, options) => bootShellPage(session, bridge, options);

const withPoints = (points, change) => points.map((p) => ({ ...p, ...change }));
const listens = (page) => page.evaluate(() => window.__fake.commandCount('plugin:event|listen'));

describe('records with nulls, leap seconds and shared ids', () => {
  test('a null speed on an unselected mission: every card, "—", and the page starts in full', async () => {
    const trajectories = tracks();
    trajectories.jwst = withPoints(trajectories.jwst, { speed_km_s: null });
    const { page, card, errors, context } = await boot({ trajectories });

    assert.equal(await page.locator('.mission-card[data-id]').count(), 13);
    assert.deepEqual(await card('jwst').locator('.card-metrics span').allTextContents(), [
      '1.5M km from Earth',
      '—',
      'accel: 0.0000 m/s²',
    ]);
    await until(page, () => window.__fake.commandCount('plugin:event|listen') === 2);
    assert.equal(await page.evaluate(() => window.__fake.commandCount('fetch_latest_version')), 1);
    const met = card('artemis-2').locator('.card-met');
    assert.equal(await met.textContent(), 'T+1d 13:24:48');
    await page.clock.runFor(1100);
    assert.equal(await met.textContent(), 'T+1d 13:24:49', 'the timers run');

    // Its panel shows the dash as well.
    await card('jwst').dispatchEvent('click');
    const velocity = page.locator('#detail-panel .stat', { hasText: 'Velocity' }).locator('.stat-value');
    assert.equal(await velocity.textContent(), '—');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a later refresh with null coordinates shows "—" for distance and position, never 0', async () => {
    const { page, card, errors, context } = await boot();
    const nulls = withPoints(tracks()['artemis-2'], { x: null, y: null, z: null });
    await page.evaluate((pts) => window.__fake.setTrajectory('artemis-2', pts), nulls);
    await page.clock.runFor(300000);
    await until(page, () => window.__fake.trajectoryCalls('artemis-2') === 2);
    const stat = (label) => page.locator('#detail-panel .stat', { hasText: label }).locator('.stat-value');
    await until(page, () => document.querySelector('#detail-panel .stat-value').textContent === '—');
    assert.equal(await stat('Distance (Earth)').textContent(), '—');
    assert.equal(await stat('Position').textContent(), '—');
    assert.equal(await stat('Velocity').textContent(), '1.55 km/s');

    // The next card redraw (a DSN status) reads the new points.
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    assert.equal(await card('artemis-2').locator('.card-metrics span').first().textContent(), '— from Earth');
    await page.clock.runFor(5000);
    assert.equal(await stat('Position').textContent(), '—');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a record that cannot be drawn costs only its own card', async () => {
    const missions = catalogue();
    missions[4].milestones = null; // not a valid record: the card's next-milestone line throws
    const { page, card, errors, context } = await boot({ missions });
    assert.equal(await page.locator('.mission-card[data-id]').count(), 13);
    assert.equal(await card('lucy').locator('.card-milestone').textContent(), 'Next: Eurybates Flyby T-~17mo');
    await until(page, () => window.__fake.commandCount('plugin:event|listen') === 2);
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    assert.equal(await card('voyager-1').locator('.card-dsn').textContent(), 'DSN: Madrid DSS63 · 46h 30m RTLT');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a leap-second launch counts its MET; a past leap-second milestone is completed', async () => {
    const missions = catalogue();
    const artemis = missions[0];
    artemis.launch_date = '2016-12-31T23:59:60Z';
    const flyby = artemis.milestones.find((m) => m.name.startsWith('Lunar Flyby'));
    Object.assign(flyby, { date: '2016-12-31T23:59:60Z', met_seconds: null, status: 'upcoming' });
    const { page, card, context } = await boot({ missions });

    const elapsed = Math.floor((NOW - Date.UTC(2017, 0, 1)) / 1000);
    const clock = (s) => {
      const two = (n) => String(n).padStart(2, '0');
      return `${Math.floor(s / 86400)}d ${two(Math.floor((s % 86400) / 3600))}:${two(Math.floor((s % 3600) / 60))}:${two(s % 60)}`;
    };
    assert.equal(await card('artemis-2').locator('.card-met').textContent(), `T+${clock(elapsed)}`);
    await page.clock.runFor(1100);
    assert.equal(await card('artemis-2').locator('.card-met').textContent(), `T+${clock(elapsed + 1)}`);
    assert.doesNotMatch(await card('artemis-2').locator('.card-milestone').textContent(), /Lunar Flyby/);

    await card('artemis-2').locator('.card-details-btn').click();
    const item = page.locator('#detail-panel .timeline-item', { hasText: 'Lunar Flyby' });
    assert.equal(await item.getAttribute('class'), 'timeline-item milestone-completed');
    assert.equal(await item.locator('.timeline-icon').textContent(), '●');
    const met = page.locator('#detail-panel .stat', { hasText: 'MET' }).locator('.stat-value');
    assert.match(await met.textContent(), /^T\+\d+d \d\d:\d\d:\d\d$/);
    await context.close();
  });

  test('two missions with one id: both selected, and each details button opens the panel', async () => {
    const missions = catalogue();
    missions.push({ ...missions[0], name: 'Artemis II (second record)' });
    const { page, panelOpen, context } = await boot({ missions });
    const cards = page.locator('.mission-card[data-id="artemis-2"]');
    assert.equal(await cards.count(), 2);
    assert.deepEqual(await cards.evaluateAll((els) => els.map((e) => e.className)), [
      'mission-card selected',
      'mission-card selected',
    ]);
    for (const n of [1, 0]) {
      const button = cards.nth(n).locator('.card-details-btn');
      await button.scrollIntoViewIfNeeded();
      await button.click();
      assert.equal(await panelOpen(), true, `the button of card ${n}`);
      await page.keyboard.press('Escape');
      assert.equal(await panelOpen(), false);
    }
    await context.close();
  });

  test('large and small numbers are written in plain decimals', async () => {
    const trajectories = tracks();
    trajectories['voyager-1'] = withPoints(trajectories['voyager-1'], { speed_km_s: 1e21, acceleration_km_s2: 1e-12 });
    const { page, card, context } = await boot({ trajectories });
    const status = dsnStatus();
    Object.assign(status.stations[1].dishes[0], { signal_power_dbm: 1e-7, downlink_rate_bps: 1e21, range_km: 2e30 });
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), status);
    assert.deepEqual(await card('voyager-1').locator('.card-metrics span').allTextContents(), [
      '25.1B km from Sun',
      '1000000000000000000000 km/s',
      'accel: 0.0000 m/s²',
    ]);
    const details = page.locator('.dsn-dish', { hasText: 'DSS63' }).locator('.dsn-dish-details');
    assert.equal(
      await details.textContent(),
      'X · 1000000000000000.0 Mbps · 0.0000001 dBm · 2000000000000000000000.0B km · 46h 30m RTLT',
    );
    await context.close();
  });
});
