// The LIVE badge's pulse, moved on by the page's clock: its animation (style.css) stays paused
// and is set to the beat's place in the 2 s cycle at the beats where it reaches another of its
// held steps, so the badge is repainted only when it changes, and with the craft's glow.
import { onBeat } from './frame_clock.js';

const CYCLE_MS = 2000;

// Index of the step held at `t` ms into the cycle, given the steps' start times in order.
export function stepAt(starts, t) {
  let i = 0;
  while (i + 1 < starts.length && starts[i + 1] <= t) i++;
  return i;
}

export function pulseLiveBadge(clock, doc = document) {
  const badge = doc.querySelector('.live-badge');
  const [pulse] = badge?.getAnimations?.() ?? [];
  if (!pulse) return;
  pulse.pause();
  const starts = [...new Set(pulse.effect.getKeyframes().map((k) => k.computedOffset * CYCLE_MS))]
    .sort((a, b) => a - b);
  let shown = -1;
  const step = (now) => {
    const t = onBeat(now) % CYCLE_MS;
    const i = stepAt(starts, t);
    if (i === shown) return;
    shown = i;
    pulse.currentTime = t;
  };
  step(Date.now());
  clock.add(step);
}
