import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FrameClock } from '../../src/frame_clock.js';

// A clock on a host whose timers and frames run by hand; `log` records each request.
function makeClock(start) {
  const host = { t: start, timers: new Map(), frames: new Map(), log: [], id: 1 };
  const clock = new FrameClock({
    setTimeout: (fn, ms) => { host.log.push(['timer', ms]); host.timers.set(host.id, [fn, host.t + ms]); return host.id++; },
    clearTimeout: (id) => host.timers.delete(id),
    requestAnimationFrame: (fn) => { host.log.push(['frame']); host.frames.set(host.id, fn); return host.id++; },
    cancelAnimationFrame: (id) => host.frames.delete(id),
    now: () => host.t,
  });
  // The pending timer, then the animation frame it asked for, `late` ms after the timer.
  host.tick = (late = 0) => {
    const [[id, [fn, at]]] = host.timers;
    host.timers.delete(id);
    host.t = at;
    fn();
    host.t += late;
    const frames = [...host.frames.values()];
    host.frames.clear();
    for (const f of frames) f(host.t);
  };
  return { clock, host };
}

test('frame clock: one timer to the next tenth of a second, then one animation frame runs every step', () => {
  const { clock, host } = makeClock(1_000_030);
  const seen = [];
  const a = (now) => seen.push(['a', now]);
  const b = (now) => seen.push(['b', now]);
  clock.add(a);
  clock.add(b);
  clock.add(a);
  assert.deepEqual(host.log, [['timer', 70]], 'one wait, whatever the number of steps');
  host.tick(12);
  host.tick(3);
  assert.deepEqual(seen, [['a', 1_000_112], ['b', 1_000_112], ['a', 1_000_203], ['b', 1_000_203]]);
  assert.deepEqual(host.log, [['timer', 70], ['frame'], ['timer', 88], ['frame'], ['timer', 97]]);
});

test('frame clock: a failing step stops neither the others nor the clock; the last one removed stops it', () => {
  const { clock, host } = makeClock(0);
  const seen = [];
  const broken = () => { throw new Error('broken step'); };
  const step = (now) => seen.push(now);
  const errors = [];
  const real = console.error;
  console.error = (e) => errors.push(e.message);
  try {
    clock.add(broken);
    clock.add(step);
    host.tick();
    host.tick();
  } finally {
    console.error = real;
  }
  assert.deepEqual(seen, [100, 200]);
  assert.deepEqual(errors, ['broken step', 'broken step']);
  clock.remove(broken);
  assert.equal(host.timers.size, 1, 'still running for the other step');
  clock.remove(step);
  assert.deepEqual([host.timers.size, host.frames.size, clock.has(step)], [0, 0, false]);
  // Removed between its timer and its frame: the frame is cancelled too.
  clock.add(step);
  const [[, [wake]]] = host.timers;
  host.timers.clear();
  wake();
  clock.remove(step);
  assert.equal(host.frames.size, 0);
  clock.add(step);
  host.tick();
  assert.deepEqual(seen, [100, 200, 300]);
});
