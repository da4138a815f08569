// The page's one clock for what moves on screen. A timer wakes the page at each tenth of a
// second of the wall clock and runs every step, so all that changes in a tick (the canvas, the
// LIVE badge, the elapsed-time lines) is painted in one go, ten times a second. No animation
// frame is asked for: in the web view each one keeps its display link ticking at the display's
// rate, which cost more than the drawing. While the page is hidden the clock stops, and it starts
// again when the page is shown.
export const TICK_MS = 100;

// The pulses (the craft's glow, the LIVE badge) move on at every other tick, together: each
// repaint costs the web view about as much whatever it shows, so one repaint shows both.
// `onBeat(t)` is the start of the beat that holds t (ms since the epoch).
export const BEAT_MS = 2 * TICK_MS;
export const onBeat = (t) => t - (t % BEAT_MS);

export class FrameClock {
  // Replaced, never changed in place, so a tick walks the steps it started with by index: ten
  // ticks a second make no iterators.
  #steps = [];
  #timer = 0;
  #host;

  // `host`: setTimeout, clearTimeout, now (ms), hidden() and onShown(fn), which calls fn each
  // time the page is shown again.
  constructor(host = browserHost()) {
    this.#host = host;
    host.onShown(() => {
      if (this.#steps.length > 0 && !this.#timer) this.#wait();
    });
  }

  // Runs `step(now)` at every tick until it is removed.
  add(step) {
    if (!this.#steps.includes(step)) this.#steps = [...this.#steps, step];
    if (!this.#timer) this.#wait();
  }

  remove(step) {
    this.#steps = this.#steps.filter((s) => s !== step);
    if (this.#steps.length > 0) return;
    this.#host.clearTimeout(this.#timer);
    this.#timer = 0;
  }

  has(step) {
    return this.#steps.includes(step);
  }

  #wait() {
    this.#timer = this.#host.setTimeout(this.#run, TICK_MS - (this.#host.now() % TICK_MS));
  }

  // One failing step neither stops the others nor the clock.
  #run = () => {
    this.#timer = 0;
    const steps = this.#steps;
    if (steps.length === 0 || this.#host.hidden()) return;
    this.#wait();
    const now = this.#host.now();
    for (let i = 0; i < steps.length; i++) {
      // A step removed by an earlier one in this tick does not run.
      if (this.#steps !== steps && !this.#steps.includes(steps[i])) continue;
      try {
        steps[i](now);
      } catch (err) {
        console.error(err);
      }
    }
  };
}

function browserHost() {
  const doc = globalThis.document;
  return {
    setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
    clearTimeout: (id) => globalThis.clearTimeout(id),
    now: () => Date.now(),
    hidden: () => doc?.hidden === true,
    onShown: (fn) => doc?.addEventListener?.('visibilitychange', () => {
      if (!doc.hidden) fn();
    }),
  };
}

let shared = null;

// The clock the page's parts share.
export function pageClock() {
  shared ??= new FrameClock();
  return shared;
}
