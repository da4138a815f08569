// The LIVE badge's pulse, moved on by the page's clock. Its keyframes (style.css) are read once
// and its animation is cancelled: at each beat the badge takes the opacity of the step that holds
// the beat's place in the 2 s cycle, written only when it changes, so the badge is repainted only
// then and with the craft's glow. (Moving a paused animation's time on cost the web view more
// than writing the opacity.)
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
  const frames = pulse.effect.getKeyframes().map((k) => [k.computedOffset * CYCLE_MS, k.opacity])
    .sort((a, b) => a[0] - b[0]);
  pulse.cancel();
  const starts = frames.map(([t]) => t);
  let shown = -1;
  const step = (now) => {
    const t = onBeat(now) % CYCLE_MS;
    const i = stepAt(starts, t);
    if (frames[i][1] === shown) return;
    shown = frames[i][1];
    badge.style.opacity = shown;
  };
  step(Date.now());
  clock.add(step);
}
