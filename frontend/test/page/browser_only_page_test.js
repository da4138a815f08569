// The page in an ordinary browser: no bridge, so it asks its own origin over HTTP and a WebSocket.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { eventually, pageSession, openPage, until } from './support/browser.js';
import { catalogue, dsnStatus, track, tracks } from './support/fixtures.js';

const ODD_ID = 'deep space/β 1';

const missions = catalogue();
missions.push({ ...missions[3], id: ODD_ID, name: 'Odd Id Probe', dsn_target_name: 'ODD1' });
const trajectories = tracks();
delete trajectories['voyager-2']; // answered 404
trajectories[ODD_ID] = track(ODD_ID, { at: () => [0, 4.0e9, 0], speed: 12.5 });
const session = pageSession({ api: { missions, trajectories, dsn: ['not json', dsnStatus()] } });
const server = () => session.server;

describe('page without the shell', () => {
  test('missions, tracks and DSN status come over HTTP and the WebSocket of the page\'s origin', async () => {
    const { page, errors, context } = await openPage(session.browser, server().url);
    await page.waitForSelector('.mission-card[data-id]');
    const card = (id) => page.locator(`.mission-card[data-id="${id}"]`);

    assert.ok(server().requests.includes('/api/missions'));
    assert.ok(server().requests.includes('/api/missions/deep%20space%2F%CE%B2%201/trajectory'));
    assert.ok(server().requests.includes('/api/missions/artemis-2-moon/trajectory'));
    assert.equal(await card(ODD_ID).locator('.card-metrics span').first().textContent(), '4.0B km from Sun');
    assert.equal(await card('voyager-2').locator('.card-metrics').count(), 0, 'a 404 leaves the card without points');

    // The bad message is dropped; the status after it is drawn.
    await until(page, () => document.querySelectorAll('.dsn-station').length === 2);
    assert.ok(server().requests.includes('/ws/dsn'));
    assert.equal(await page.locator('#dsn-timestamp').textContent(), '14:05:09 UTC');
    assert.equal(await card('artemis-2').locator('.card-dsn').textContent(), 'DSN: Goldstone DSS24 +1 · 2.50s RTLT');

    // The 404 for Voyager 2 is retried once after 3 s.
    const retries = () => server().requests.filter((r) => r === '/api/missions/voyager-2/trajectory').length;
    assert.equal(retries(), 1);
    await page.clock.runFor(3000);
    await eventually(() => retries() === 2);

    assert.deepEqual(errors, []);
    assert.deepEqual(await page.evaluate(() => window.__policyViolations), [], 'the stream is on the page origin');
    await context.close();
  });

  test('About reads "dev", Ctrl+w does nothing, and no version check is stored', async () => {
    const { page, errors, context } = await openPage(session.browser, server().url);
    await page.waitForSelector('.mission-card[data-id]');
    await until(page, () => document.getElementById('about-version').textContent !== '');
    assert.equal(await page.locator('#about-version').textContent(), 'dev');
    await page.keyboard.press('Control+KeyW');
    await page.waitForTimeout(200);
    assert.equal(page.isClosed(), false);
    assert.equal(await page.evaluate(() => localStorage.getItem('vnq_update_last_checked')), null);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
