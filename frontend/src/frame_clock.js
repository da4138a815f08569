// The page's one clock for what moves on screen. A timer wakes the page at each tenth of a
// second of the wall clock and an animation frame runs every step, so all that changes in a
// tick (the canvas, the LIVE badge, the elapsed-time lines) is painted in one go: ten times a
// second rather than at the display's rate, and not at all while the window is hidden.
export const TICK_MS = 100;

export class FrameClock {
  #steps = new Set();
  #timer = 0;
  #frame = 0;
  #host;

  // `host`: setTimeout, clearTimeout, requestAnimationFrame, cancelAnimationFrame and now (ms).
  constructor(host = browserHost()) {
    this.#host = host;
  }

  // Runs `step(now)` at every tick until it is removed.
  add(step) {
    this.#steps.add(step);
    if (!this.#timer && !this.#frame) this.#wait();
  }

  remove(step) {
    this.#steps.delete(step);
    if (this.#steps.size > 0) return;
    this.#host.clearTimeout(this.#timer);
    this.#host.cancelAnimationFrame(this.#frame);
    this.#timer = 0;
    this.#frame = 0;
  }

  has(step) {
    return this.#steps.has(step);
  }

  #wait() {
    this.#timer = this.#host.setTimeout(this.#wake, TICK_MS - (this.#host.now() % TICK_MS));
  }

  #wake = () => {
    this.#timer = 0;
    this.#frame = this.#host.requestAnimationFrame(this.#run);
  };

  // One failing step neither stops the others nor the clock.
  #run = () => {
    this.#frame = 0;
    if (this.#steps.size === 0) return;
    this.#wait();
    const now = this.#host.now();
    for (const step of this.#steps) {
      try {
        step(now);
      } catch (err) {
        console.error(err);
      }
    }
  };
}

function browserHost() {
  return {
    setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
    clearTimeout: (id) => globalThis.clearTimeout(id),
    requestAnimationFrame: (fn) => globalThis.requestAnimationFrame(fn),
    cancelAnimationFrame: (id) => globalThis.cancelAnimationFrame(id),
    now: () => Date.now(),
  };
}

let shared = null;

// The clock the page's parts share.
export function pageClock() {
  shared ??= new FrameClock();
  return shared;
}
