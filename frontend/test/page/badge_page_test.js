// The LIVE badge's pulse: the 2 s ease-in-out curve from opacity 1 to 0.5 and back, held for
// 100 ms at a time.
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
