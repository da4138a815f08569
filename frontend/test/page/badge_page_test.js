// The LIVE badge's pulse: the 2 s ease-in-out curve from opacity 1 to 0.5 and back, held at
// the nearest tenth of opacity, moved on by the page's clock at each beat.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, openShellPage } from './support/browser.js';
import { catalogue, tracks } from './support/fixtures.js';

const session = pageSession();

// cubic-bezier(0.42, 0, 0.58, 1) at progress x.
function easeInOut(x) {
  const bezier = (t, p1, p2) => 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t * t * p2 + t ** 3;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 50; i++) {
    const mid = (lo + hi) / 2;
    if (bezier(mid, 0.42, 0.58) < x) lo = mid;
    else hi = mid;
  }
  return bezier(lo, 0, 1);
}
const smooth = (ms) => {
  const half = (ms % 2000) / 1000;
  return 1 - 0.5 * easeInOut(half <= 1 ? half : 2 - half);
};

describe('LIVE badge', () => {
  test('pulses from 1 to 0.5 and back over 2 s, ease-in-out, moved on at each beat of 200 ms', async () => {
    const { page, context } = await openShellPage(session.browser, session.server.url, {
      missions: catalogue(),
      trajectories: tracks(),
    });
    // Live, the page's clock moves the paused animation on with the wall clock: the badge shows
    // the curve's tenth at the start of the beat.
    const live = [];
    for (let i = 0; i < 20; i++) {
      await page.clock.runFor(130);
      live.push(await page.evaluate(() => {
        const badge = document.querySelector('.live-badge');
        const [pulse] = badge.getAnimations();
        return [Date.now(), pulse.playState, Number(getComputedStyle(badge).opacity)];
      }));
    }
    for (const [wall, state, opacity] of live) {
      assert.equal(state, 'paused');
      const beat = wall - (wall % 200);
      assert.ok(Math.abs(opacity - smooth(beat)) <= 0.0501 && Math.abs(opacity * 10 - Math.round(opacity * 10)) < 0.01,
        `${opacity} at ${wall % 2000} ms`);
    }
    assert.ok(new Set(live.map(([, , opacity]) => opacity)).size >= 4, 'moves on');
    // Beat by beat over a cycle: six changes, by a tenth or two where the curve is steep.
    const wall = await page.evaluate(() => Date.now());
    await page.clock.runFor(2000 - (wall % 2000) + 10);
    const beats = [];
    for (let i = 0; i < 10; i++) {
      beats.push(await page.evaluate(() => Number(getComputedStyle(document.querySelector('.live-badge')).opacity)));
      await page.clock.runFor(200);
    }
    assert.deepEqual(beats.map((o) => Math.round(o * 10) / 10), [1, 1, 0.8, 0.7, 0.5, 0.5, 0.5, 0.7, 0.8, 1]);
    // The badge's opacity at the given times, the animation paused at each.
    const opacities = (times) => page.evaluate((list) => {
      const badge = document.querySelector('.live-badge');
      const [pulse] = badge.getAnimations();
      pulse.pause();
      return list.map((ms) => {
        pulse.currentTime = ms;
        return Number(getComputedStyle(badge).opacity);
      });
    }, times);
    assert.deepEqual(await opacities([0, 1000, 2000]), [1, 0.5, 1]);
    // Every 5 ms over two cycles: the curve's value to the nearest tenth, so never more than
    // 0.05 off it, changing at most ten times a cycle.
    const times = Array.from({ length: 800 }, (_, i) => 2 + i * 5);
    const seen = await opacities(times);
    times.forEach((ms, i) => {
      const expected = smooth(ms);
      assert.ok(Math.abs(seen[i] - Math.round(expected * 10) / 10) < 0.002, `${seen[i]} at ${ms} ms, not ${expected}`);
      assert.ok(Math.abs(seen[i] - expected) <= 0.0501);
    });
    const changes = seen.filter((o, i) => i > 0 && o !== seen[i - 1]).length;
    assert.equal(changes, 20, 'ten steps a cycle');
    await context.close();
  });
});
