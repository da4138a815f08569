// The LIVE badge's pulse, moved on at each tick of the page's clock: its animation (style.css)
// stays paused and is set to the wall clock's place in the 2 s cycle.
const CYCLE_MS = 2000;

export function pulseLiveBadge(clock, doc = document) {
  const badge = doc.querySelector('.live-badge');
  const [pulse] = badge?.getAnimations?.() ?? [];
  if (!pulse) return;
  pulse.pause();
  const step = (now) => {
    pulse.currentTime = now % CYCLE_MS;
  };
  step(Date.now());
  clock.add(step);
}
