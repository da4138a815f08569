// The LIVE badge's pulse: the 2 s ease-in-out curve from opacity 1 to 0.5 and back, held for
// 100 ms at a time, moved on by the page's clock.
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
  test('pulses from 1 to 0.5 and back over 2 s, ease-in-out, in steps of 100 ms', async () => {
    const { page, context } = await openShellPage(session.browser, session.server.url, {
      missions: catalogue(),
      trajectories: tracks(),
    });
    // Live, the page's clock moves the paused animation on with the wall clock.
    const live = [];
    for (let i = 0; i < 6; i++) {
      await page.clock.runFor(150);
      live.push(await page.evaluate(() => {
        const [pulse] = document.querySelector('.live-badge').getAnimations();
        return [Date.now() % 2000, pulse.currentTime, pulse.playState];
      }));
    }
    for (const [wall, time, state] of live) {
      assert.equal(state, 'paused');
      assert.ok((wall - time + 2000) % 2000 < 250, `animation at ${time} ms, wall clock at ${wall} ms`);
    }
    assert.ok(new Set(live.map(([, time]) => time)).size >= 5, 'moves on');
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
    // Every 10 ms over two cycles, off the step boundaries: each step holds the curve's value
    // at its start until the next step.
    const times = Array.from({ length: 400 }, (_, i) => 5 + i * 10);
    const seen = await opacities(times);
    times.forEach((ms, i) => {
      const expected = smooth(ms - (ms % 100));
      assert.ok(Math.abs(seen[i] - expected) < 0.002, `${seen[i]} at ${ms} ms, not ${expected}`);
    });
    await context.close();
  });
});
