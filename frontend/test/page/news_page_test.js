// The page in the shell: what the service stores reaches the page when "missions:updated" says
// so, also when it comes during the first fetches or while the retry passes wait.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { openPage, pageSession, until } from './support/browser.js';
import { catalogue, dsnStatus, track, tracks } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();

const cardIds = (page) => page.locator('#mission-list .mission-card[data-id]').evaluateAll((cards) =>
  cards.map((c) => c.dataset.id));
const withMetrics = (page) => page.locator('.mission-card').evaluateAll((cards) =>
  cards.filter((c) => c.querySelector('.card-metrics')).map((c) => c.dataset.id));
const selected = (page) => page.evaluate(() => document.querySelector('.mission-card.selected')?.dataset.id);
const emitNews = (page) => page.evaluate(() => window.__fake.emit('missions:updated', null));

// A configured list of two missions the catalogue does not hold, the first active.
function configuredList() {
  const [, , voyager] = catalogue();
  return ['relay-one', 'relay-two'].map((id, i) => ({ ...structuredClone(voyager), id, name: `Relay ${i + 1}`,
    status: i === 0 ? 'active' : 'extended', dsn_target_name: null }));
}
const relayTrack = (id) => track(id, { at: () => [4e8, 0, 0] });

describe('news from the service in the shell', () => {
  test('a list and a status sent while the first fetches run show once they end, the list\'s start mission selected', async () => {
    // The first fetches wait on Artemis II's track.
    const { page, errors, context } = await openPage(session.browser, session.server.url, {
      bridge: { missions: catalogue(), trajectories: tracks(), hold: ['artemis-2'] },
    });
    await until(page, () =>
      window.__fake.commandCount('plugin:event|listen') === 2 && window.__fake.commandCount('get_missions') === 1);
    assert.equal((await page.locator('#mission-list').textContent()).trim(), 'Loading missions...');
    await page.evaluate(([list, status]) => {
      window.__fake.emit('dsn:update', status);
      window.__fake.setMissions(list);
      window.__fake.emit('missions:updated', null);
    }, [configuredList(), dsnStatus()]);
    assert.equal((await page.locator('#mission-list').textContent()).trim(), 'Loading missions...',
      'the placeholder stays until the first fetches end');
    assert.equal(await page.locator('#dsn-timestamp').textContent(), '', 'and the cards come before the status');

    await page.evaluate(() => window.__fake.release('artemis-2'));
    await until(page, () => document.querySelector('.mission-card[data-id="relay-two"]'));
    assert.deepEqual(await cardIds(page), ['relay-one', 'relay-two']);
    assert.equal(await page.locator('#dsn-timestamp').textContent(), '14:05:09 UTC', 'the status sent meanwhile');
    assert.equal(await page.evaluate(() => window.__fake.commandCount('get_missions')), 2);
    // Artemis II has left the list: the new list's start mission takes its place, and is asked
    // for its track at once, with the other mission without points.
    assert.equal(await selected(page), 'relay-one');
    assert.equal(await page.locator('#detail-panel .detail-name').textContent(), 'Relay 1');
    await until(page, () => window.__fake.trajectoryCalls('relay-two') >= 1);

    await page.evaluate((points) => window.__fake.setTrajectory('relay-one', points), relayTrack('relay-one'));
    await emitNews(page);
    await until(page, () => document.querySelector('[data-id="relay-one"] .card-metrics'));
    assert.equal(await page.locator('#detail-panel .stat-value').first().textContent(), '400.0M km');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('tracks stored while a retry pass waits reach every card at the news, without a clock step', async () => {
    // The service answers empty until its first run has stored the tracks.
    const { page, trajectoryCalls, errors, context } = await bootShellPage(session, { trajectories: {} });
    await page.clock.runFor(3100); // the first pass, which finds nothing; the next waits 6 s
    assert.deepEqual(await withMetrics(page), []);
    const psyche = await trajectoryCalls('psyche');
    const voyager = await trajectoryCalls('voyager-1');

    await page.evaluate((all) => {
      for (const [id, points] of Object.entries(all)) window.__fake.setTrajectory(id, points);
    }, tracks());
    await emitNews(page);
    const filled = catalogue().map((m) => m.id).filter((id) => id !== 'psyche');
    await until(page, (n) => document.querySelectorAll('.mission-card .card-metrics').length === n, filled.length);
    assert.deepEqual(await withMetrics(page), filled);
    assert.equal(await trajectoryCalls('psyche'), psyche + 1, 'one pass, one request for each');
    assert.equal(await trajectoryCalls('voyager-1'), voyager + 1);

    // The second signal of the run (its approaches) asks only for Psyche, and the gaps go on.
    await emitNews(page);
    await until(page, (n) => window.__fake.trajectoryCalls('psyche') === n, psyche + 2);
    // Each pass brought forward took the place of a gap (6 and 12 s): the next is 24 s away.
    await page.clock.runFor(23900);
    assert.equal(await trajectoryCalls('psyche'), psyche + 2);
    await page.clock.runFor(200);
    assert.equal(await trajectoryCalls('psyche'), psyche + 3);
    assert.equal(await trajectoryCalls('voyager-1'), voyager + 1);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
