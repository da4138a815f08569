import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BEAT_MS, FrameClock, TICK_MS, onBeat } from '../../src/frame_clock.js';

// A clock on a host whose timers run by hand; `log` records each wait asked for.
function makeClock(start) {
  const host = { t: start, timers: new Map(), log: [], id: 1, hidden: false, shown: [] };
  const clock = new FrameClock({
    setTimeout: (fn, ms) => { host.log.push(ms); host.timers.set(host.id, [fn, host.t + ms]); return host.id++; },
    clearTimeout: (id) => host.timers.delete(id),
    now: () => host.t,
    hidden: () => host.hidden,
    onShown: (fn) => host.shown.push(fn),
  });
  // The pending timer, run `late` ms after its time.
  host.tick = (late = 0) => {
    const [[id, [fn, at]]] = host.timers;
    host.timers.delete(id);
    host.t = at + late;
    fn();
  };
  host.show = () => {
    host.hidden = false;
    for (const fn of host.shown) fn();
  };
  return { clock, host };
}

test('frame clock: one timer to the next tenth of a second runs every step', () => {
  const { clock, host } = makeClock(1_000_030);
  const seen = [];
  const a = (now) => seen.push(['a', now]);
  const b = (now) => seen.push(['b', now]);
  clock.add(a);
  clock.add(b);
  clock.add(a);
  assert.deepEqual(host.log, [70], 'one wait, whatever the number of steps');
  host.tick(12);
  host.tick(3);
  assert.deepEqual(seen, [['a', 1_000_112], ['b', 1_000_112], ['a', 1_000_203], ['b', 1_000_203]]);
  assert.deepEqual(host.log, [70, 88, 97]);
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
  assert.deepEqual([host.timers.size, clock.has(step)], [0, false]);
  clock.add(step);
  clock.add(step);
  assert.equal(host.timers.size, 1, 'a step added again starts one wait only');
  host.tick();
  assert.deepEqual(seen, [100, 200, 300]);
});

test('frame clock: stops while the page is hidden and starts again when it is shown', () => {
  const { clock, host } = makeClock(0);
  const seen = [];
  clock.add((now) => seen.push(now));
  host.tick();
  host.hidden = true;
  host.tick();
  assert.deepEqual([seen, host.timers.size], [[100], 0], 'nothing runs or waits while hidden');
  host.t = 1_234;
  host.show();
  host.show();
  assert.equal(host.timers.size, 1, 'shown twice, one wait');
  host.tick();
  assert.deepEqual(seen, [100, 1_300]);
  // Shown with no step left: nothing starts.
  const { clock: idle, host: idleHost } = makeClock(0);
  const only = () => {};
  idle.add(only);
  idle.remove(only);
  idleHost.show();
  assert.equal(idleHost.timers.size, 0);
});

test('a beat is two ticks, from a whole multiple of its length', () => {
  assert.equal(BEAT_MS, 2 * TICK_MS);
  assert.deepEqual([0, 199, 200, 399.5, 1_000_000_150].map(onBeat), [0, 0, 200, 200, 1_000_000_000]);
});

test('frame clock: a step removed during a tick does not run in it; one added runs from the next', () => {
  const { clock, host } = makeClock(0);
  const seen = [];
  const late = () => seen.push('late');
  const added = () => seen.push('added');
  clock.add(() => {
    seen.push('first');
    clock.remove(late);
    clock.add(added);
  });
  clock.add(late);
  host.tick(0);
  assert.deepEqual(seen, ['first']);
  host.tick(0);
  assert.deepEqual(seen, ['first', 'first', 'added']);
});
