// The craft in the trajectory view: its place at now, its disc, glow and outline, and the
// current sample the overlay shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PALETTE } from '../../src/canvas/palette.js';
import { craftGlow } from '../../src/canvas/scene_draw.js';
import { BEAT_MS, onBeat } from '../../src/frame_clock.js';
import { circles, iso, mission, strokes, texts, track } from './canvas_support.js';
import {
  T0, MIN, close, onGrid, makeView, show, redraw, spacecraft, pathOps, lunar,
} from './canvas_view_support.js';

test('spacecraft before the first and after the last sample', () => {
  for (const [kind, m] of [['cislunar', lunar()], ['generic', mission()]]) {
    const env = makeView();
    const pts = track(T0, MIN, 4, (i) => ({ x: 1e5 * (i + 1), y: 5e4 * i * i, z: 0 }));
    const before = show(env, m, pts, [], T0 - 3600000);
    const first = env.view.currentPoint;
    const [scBefore] = spacecraft(before);
    assert.equal(strokes(before, PALETTE.pathTraveled).length, 0, `${kind}: nothing travelled`);
    const after = redraw(env, T0 + 3600000);
    const [scAfter] = spacecraft(after);
    assert.equal(first, pts[0], kind);
    assert.equal(env.view.currentPoint, pts[3], kind);
    assert.equal(env.view.currentIdx, 3, kind);
    const [whole] = strokes(after, PALETTE.pathDim);
    const [travelled] = strokes(after, PALETTE.pathTraveled);
    assert.deepEqual(pathOps(travelled), pathOps(whole), `${kind}: whole path travelled`);
    const at = (sc, [x, y]) => onGrid(sc.x, x) && onGrid(sc.y, y);
    assert.ok(at(scBefore, pathOps(whole)[0]), kind);
    assert.ok(at(scAfter, pathOps(whole)[3]), kind);
    assert.deepEqual([whole.state.lineWidth, travelled.state.lineWidth], [1.5, 2]);
  }
});

test('spacecraft glides between samples in the cislunar view and jumps in the generic one', () => {
  const pts = track(T0, MIN, 2, (i) => ({ x: 1e5 * (i + 1), y: 0, z: 0 }));
  const env = makeView();
  const xs = [0, 0.25, 0.5].map((f) => spacecraft(show(env, lunar(), pts, [], T0 + f * MIN))[0].x);
  const s = 600 * 0.3825 / 420000;
  assert.ok(close(xs[1] - xs[0], 25000 * s, 1 / 32) && close(xs[2] - xs[1], 25000 * s, 1 / 32), xs.join());
  assert.equal(env.view.currentPoint, pts[0], 'the overlay shows the sample before');

  const gxs = [0, 0.25, 0.99, 1].map((f) => spacecraft(show(env, mission(), pts, [], T0 + f * MIN))[0].x);
  assert.deepEqual(gxs, [450 + 114, 450 + 114, 450 + 114, 450 + 228]);
});

test('cislunar: the current point is the craft\'s sample at now, whatever the Moon track\'s samples', () => {
  const HOUR = 60 * MIN;
  // The craft's track starts ten hours after the Moon's and ends twenty hours before it.
  const pts = track(T0 + 10 * HOUR, HOUR, 31, (i) => ({ x: 1e5 + 1e4 * i, y: 0, z: 0 }));
  const moonPts = track(T0, HOUR, 61, (i) => ({ x: 0, y: 384400, z: 1e3 * i }));
  const env = makeView();
  for (const [now, idx] of [[T0 + 5 * HOUR, 0], [T0 + 20.5 * HOUR, 10], [T0 + 40 * HOUR, 30], [T0 + 55 * HOUR, 30]]) {
    const log = show(env, lunar(), pts, moonPts, now);
    assert.equal(env.view.currentIdx, idx, `at T0+${(now - T0) / HOUR} h`);
    assert.equal(env.view.currentPoint, pts[idx]);
    const lines = texts(log).map((t) => t.text);
    assert.ok(lines.includes(`Distance: ${pts[idx].x / 1000}K km`), lines.join());
    assert.ok(lines.includes(`Est. from ${pts[idx].timestamp.slice(0, 10)} ${pts[idx].timestamp.slice(11, 16)} UTC`), lines.join());
  }
});

test('spacecraft disc, glow and outline', () => {
  const env = makeView({ dpr: 2 });
  const pts = track(T0, MIN, 2, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }));
  const now = T0 + 500 * Math.PI / 2;
  const log = show(env, mission(), pts, [], now);
  const [disc] = spacecraft(log);
  const pulse = 0.5 + 0.5 * Math.sin(onBeat(now) / 500);
  assert.equal(disc.r, 8);
  assert.equal(disc.state.shadowColor, PALETTE.spacecraftGlow);
  assert.equal(disc.state.shadowBlur, Math.round(10 + 8 * pulse) * 2, 'in whole CSS pixels');
  const [outline] = circles(log, 'stroke', PALETTE.spacecraft);
  assert.deepEqual([outline.r, outline.state.lineWidth, outline.state.shadowBlur], [14, 2, 0]);
});

test('the glow moves on only where a beat starts, by at most 2 px, through 10 to 18 px', () => {
  const seen = new Set();
  let steps = 0;
  for (let t = T0; t < T0 + 8000; t += 10) {
    const glow = craftGlow(t);
    seen.add(glow);
    if (glow === craftGlow(t - 10)) continue;
    steps += 1;
    assert.equal(t % BEAT_MS, 0, `a step at ${t - T0} ms`);
    assert.ok(Math.abs(glow - craftGlow(t - 10)) <= 2);
  }
  assert.deepEqual([...seen].sort((a, b) => a - b), [10, 11, 12, 13, 14, 15, 16, 17, 18]);
  assert.ok(steps >= 30, `${steps} steps in 8 s`);
});

test('a current sample without a speed shows no speed line, from the first draw of setData on', () => {
  const env = makeView();
  const pts = track(T0, MIN, 2, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }), { speed_km_s: null });
  let log;
  assert.doesNotThrow(() => { log = show(env, mission(), pts, [], T0); });
  const lines = texts(log).map((t) => t.text);
  assert.ok(lines.includes('Distance: 100.00M km'));
  assert.equal(lines.some((t) => t.startsWith('Speed')), false);
});

test('the craft is drawn over the milestone markers', () => {
  const pts = track(T0, MIN, 3, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }));
  const at = iso(T0 + MIN);
  for (const m of [mission({ milestones: [{ name: 'Burn', status: 'upcoming', date: at, met_seconds: null }] }),
    lunar({ milestones: [{ name: 'Burn', status: 'upcoming', date: at, met_seconds: null }] })]) {
    const env = makeView();
    const log = show(env, m, pts, [], T0 + MIN);
    const diamond = log.findLastIndex((e) => e.op === 'fill' && e.state.fillStyle === PALETTE.milestone);
    const craft = log.findIndex((e) => e.op === 'fill' && e.state.fillStyle === PALETTE.spacecraft);
    assert.ok(diamond >= 0 && craft > diamond, m.mission_type);
  }
});
