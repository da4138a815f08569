// What the trajectory view's scene shows: the central bodies, the Moon, the paths, the 1 AU
// circle and the milestones, by view and mission type.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PALETTE } from '../../src/canvas/palette.js';
import { circles, iso, mission, strokes, texts, track } from './canvas_support.js';
import {
  T0, MIN, close, onMoonGrid, makeView, show, redraw, spacecraft, body, pathOps, lunar,
} from './canvas_view_support.js';

test('central bodies on a 1000 by 600 canvas: Earth at (350, 300) in the cislunar view, centre (450, 300) in the generic one', () => {
  const env = makeView();
  const near = track(T0, MIN, 3, (i) => ({ x: 1000 * i, y: 0, z: 0 }));
  const earth = body(show(env, lunar(), near, [], T0), PALETTE.earth);
  assert.deepEqual(earth.map((c) => [c.x, c.y, c.r]), [[350, 300, 10]]);
  assert.equal(earth[0].state.shadowBlur, 20);
  assert.equal(earth[0].state.shadowColor, PALETTE.earth);

  const far = track(T0, MIN, 3, (i) => ({ x: 1e8 * i, y: 0, z: 0 }));
  const log = show(env, mission(), far, [], T0);
  const sun = body(log, PALETTE.sun);
  assert.deepEqual(sun.map((c) => [c.x, c.y, c.r]), [[450, 300, 8]]);
  const label = texts(log).find((t) => t.text === 'Sun');
  assert.deepEqual([label.x, label.y, label.state.fillStyle, label.state.textAlign, label.state.shadowBlur],
    [450, 300 + 8 + 14, PALETTE.labelBright, 'center', 0]);
});

test('cislunar scale has a 420,000 km floor: the Moon orbit circle radius follows from it', () => {
  const env = makeView();
  const pts = track(T0, MIN, 3, (i) => ({ x: 50000 * i, y: 0, z: 0 }));
  const log = show(env, lunar(), pts, [], T0);
  const orbit = circles(log, 'stroke', PALETTE.orbitRef);
  assert.equal(orbit.length, 1);
  assert.ok(close(orbit[0].r, 384400 / 420000 * 0.3825 * 600));
  assert.deepEqual([orbit[0].x, orbit[0].y], [350, 300]);
  assert.deepEqual(orbit[0].state.lineDash, [4, 4]);
  assert.deepEqual(env.canvas.ctx.log.filter((e) => e.op === 'setLineDash').at(-1).args, [[]], 'dash cleared');
});

test('mean Moon at 2000-01-01 12:00 UTC stands at 218.3165 degrees, left of and below the Earth', () => {
  const env = makeView();
  const j2000 = Date.UTC(2000, 0, 1, 12);
  const pts = track(j2000 - MIN, MIN, 3, (i) => ({ x: 50000 * i, y: 0, z: 0 }));
  const [moon] = body(show(env, lunar(), pts, [], j2000), PALETTE.moon);
  const s = 600 * 0.3825 / 420000;
  const theta = 218.3165 * Math.PI / 180;
  assert.ok(onMoonGrid(moon.x, 350 + Math.cos(theta) * 384400 * s) && onMoonGrid(moon.y, 300 - Math.sin(theta) * 384400 * s));
  assert.ok(moon.x < 350 && moon.y > 300);
  assert.equal(moon.r, 5);
});

test('a Moon track replaces the circle and places the Moon on the track at now', () => {
  const env = makeView();
  const pts = track(T0, MIN, 3, (i) => ({ x: 50000 * i, y: 0, z: 0 }));
  const moonPts = track(T0, MIN, 3, (i) => ({ x: 50000 * i, y: 380000 - 20000 * i * i, z: 0 }));
  const log = show(env, lunar(), pts, moonPts, T0 + MIN / 2);
  assert.equal(circles(log, 'stroke', PALETTE.orbitRef).length, 0);
  const [orbit] = strokes(log, PALETTE.orbitRef);
  assert.deepEqual(orbit.state.lineDash, [4, 4]);
  assert.equal(orbit.path.length, 3);
  const s = 600 * 0.3825 / 420000;
  const [moon] = body(log, PALETTE.moon);
  assert.ok(onMoonGrid(moon.x, 350 + 25000 * s) && onMoonGrid(moon.y, 300 - 370000 * 0.9174820620691818 * s));
});

test('generic view: the whole path, the travelled part, the paths over the central body', () => {
  const env = makeView();
  const pts = track(T0, MIN, 5, (i) => ({ x: 1e8 * Math.cos(i), y: 1e8 * Math.sin(i), z: 9e9 }));
  const log = show(env, mission(), pts, [], T0 + 2.5 * MIN);
  const [whole] = strokes(log, PALETTE.pathDim);
  const [travelled] = strokes(log, PALETTE.pathTraveled);
  const s = 600 * 0.38 / 1e8;
  const expected = pts.map((p) => [450 + p.x * s, 300 - p.y * s]);
  const same = (a, b) => a.length === b.length && a.every(([x, y], i) => close(x, b[i][0]) && close(y, b[i][1]));
  assert.ok(same(pathOps(whole), expected));
  assert.ok(same(pathOps(travelled), expected.slice(0, 3)));
  const sunAt = log.findIndex((e) => e.op === 'fill' && e.state.fillStyle === PALETTE.sun);
  assert.ok(sunAt < log.indexOf(whole), 'central body under the paths');
  assert.equal(env.view.currentIdx, 2);
});

test('cislunar view draws the Earth over the paths', () => {
  const env = makeView();
  const log = show(env, lunar(), track(T0, MIN, 3, (i) => ({ x: 1e4 * i, y: 0, z: 0 })), [], T0 + 2 * MIN);
  const earthAt = log.findIndex((e) => e.op === 'fill' && e.state.fillStyle === PALETTE.earth);
  assert.ok(earthAt > log.indexOf(strokes(log, PALETTE.pathTraveled)[0]));
});

test('view by mission type: lagrange around the Earth, the rest around the Sun', () => {
  const env = makeView();
  const au = 149597870;
  const pts = track(T0, MIN, 3, (i) => ({ x: 2 * au * i, y: 0, z: 0 }));
  for (const [type, central, auCircle] of [
    ['lagrange', PALETTE.earth, false], ['flyby', PALETTE.sun, true], ['kuiper_belt', PALETTE.sun, true],
    ['interstellar', PALETTE.sun, true], ['heliocentric', PALETTE.sun, true], ['planetary_orbit', PALETTE.sun, true],
  ]) {
    const log = show(env, mission({ mission_type: type, reference_frame: 'earth_centered' }), pts, [], T0);
    const [c] = body(log, central);
    assert.deepEqual([c.x, c.y], [450, 300], type);
    assert.equal(body(log, PALETTE.moon).length, 0, `${type}: no Moon`);
    assert.equal(circles(log, 'stroke', PALETTE.orbitRef).length, auCircle ? 1 : 0, `${type}: AU circle`);
    assert.equal(texts(log).some((t) => t.text === (central === PALETTE.sun ? 'Sun' : 'Earth')), true);
  }
});

test('the 1 AU circle is judged before zoom', () => {
  const env = makeView();
  const au = 149597870;
  for (const [reach, zoom, drawn] of [[2, 4, true], [0.3, 0.1, false], [20, 5, false]]) {
    const pts = track(T0, MIN, 2, (i) => ({ x: reach * au * i, y: 0, z: 0 }));
    show(env, mission(), pts, [], T0);
    // Zoomed about the Sun, which stays at (450, 300).
    Object.assign(env.view, { zoom, panX: 450 - 450 * zoom, panY: 300 - 300 * zoom });
    const found = circles(redraw(env, T0), 'stroke', PALETTE.orbitRef);
    assert.equal(found.length, drawn ? 1 : 0, `reach ${reach} AU at zoom ${zoom}`);
    if (drawn) {
      assert.ok(close(found[0].r, 0.38 * 600 / reach * zoom));
      assert.deepEqual(found[0].state.lineDash, [3 * zoom, 3 * zoom]);
    }
  }
});

test('milestone diamonds and labels, the second label at one place one step above with a leader line', () => {
  const env = makeView({ dpr: 2 });
  const pts = track(T0, MIN, 3, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }));
  const at = iso(T0 + MIN);
  const m = mission({ milestones: [
    { name: 'Burn A', status: 'upcoming', date: at, met_seconds: null },
    { name: 'Burn B', status: 'upcoming', date: at, met_seconds: null },
  ] });
  const log = show(env, m, pts, [], T0);
  const diamonds = log.filter((e) => e.op === 'fill' && e.state.fillStyle === PALETTE.milestone);
  assert.equal(diamonds.length, 2);
  const px = 450 + 2e8 * 600 * 0.38 / 3e8;
  assert.deepEqual(diamonds[0].path.map((op) => op.slice(1)),
    [[px, 290], [px + 10, 300], [px, 310], [px - 10, 300], []]);
  assert.deepEqual([diamonds[0].state.shadowColor, diamonds[0].state.shadowBlur], [PALETTE.milestone, 12]);
  const firstLabel = log.findIndex((e) => e.op === 'fillText' && e.args[0] === 'Burn A');
  assert.ok(log.indexOf(diamonds[1]) < firstLabel, 'all diamonds before any label');
  const labels = texts(log).filter((t) => t.text.startsWith('Burn'));
  const F = 18;
  const b0 = 300 + 0.35 * F;
  assert.deepEqual(labels.map((t) => [t.text, t.x, t.y]), [['Burn A', px + 18, b0], ['Burn B', px + 18, b0 - 24]]);
  assert.deepEqual([labels[0].state.font, labels[0].state.textAlign, labels[0].state.fillStyle, labels[0].state.globalAlpha],
    ['18px "JetBrains Mono", monospace', 'left', PALETTE.milestoneLabel, 1]);
  const leaders = strokes(log, PALETTE.milestoneLabel);
  assert.equal(leaders.length, 1);
  assert.deepEqual(leaders[0].path, [['moveTo', px + 10, 300], ['lineTo', px + 18, b0 - 24 - 0.35 * F]]);
  assert.deepEqual([leaders[0].state.globalAlpha, leaders[0].state.lineWidth], [0.3, 1]);
});

test('a label whose eleven candidates all collide stays at its preferred baseline without a leader line', () => {
  const env = makeView();
  const pts = track(T0, MIN, 3, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }));
  const milestones = Array.from({ length: 12 }, (_, i) => ({ name: `M${i}`, status: 'upcoming', date: iso(T0), met_seconds: null }));
  const log = show(env, mission({ milestones }), pts, [], T0);
  const labels = texts(log).filter((t) => t.text.startsWith('M'));
  assert.equal(labels.length, 12);
  assert.equal(labels[11].y, labels[0].y);
  assert.equal(strokes(log, PALETTE.milestoneLabel).length, 10);
});

test('samples without a position: the path breaks there, the craft and the distance and speed lines are left out', () => {
  const env = makeView();
  const gap = { x: null, y: null, z: null, speed_km_s: null };
  const pts = track(T0, MIN, 5, (i) => ({ x: 1e8 * Math.cos(i), y: 1e8 * Math.sin(i), z: 0 }));
  Object.assign(pts[2], gap);
  for (const m of [mission({ status: 'active' }), lunar({ status: 'active' })]) {
    let log;
    assert.doesNotThrow(() => { log = show(env, m, pts, [], T0 + 2 * MIN); });
    const [whole] = strokes(log, PALETTE.pathDim);
    assert.deepEqual(whole.path.map((op) => op[0]), ['moveTo', 'lineTo', 'moveTo', 'lineTo'], m.mission_type);
    assert.ok(pathOps(whole).every(([x, y]) => Number.isFinite(x) && Number.isFinite(y)));
    assert.equal(spacecraft(log).length, 0, `${m.mission_type}: no craft at a sample without a place`);
    const lines = texts(log).map((t) => t.text);
    assert.equal(lines.some((t) => t.startsWith('Distance') || t.startsWith('Speed')), false, lines.join());
    assert.ok(lines.includes(m.name) && lines.some((t) => t.startsWith('MET')));
  }
});

test('a sample far beyond the rest: the central body, the path, the craft and the overlay are drawn', () => {
  const env = makeView();
  const ordinary = (i) => ({ x: 1e8 * Math.cos(i / 30), y: 1e8 * Math.sin(i / 30), z: 0 });
  const cases = [
    ['200 samples, the first at x 1e308', mission(), 200, (i) => (i === 0 ? { x: 1e308, y: 0, z: 0 } : ordinary(i)), PALETTE.sun],
    ['one sample at 1e308', mission(), 1, () => ({ x: 1e308, y: 0, z: 0 }), PALETTE.sun],
    ['cislunar, the first at the largest number', lunar(), 200,
      (i) => (i === 0 ? { x: Number.MAX_VALUE, y: Number.MAX_VALUE, z: Number.MAX_VALUE } : ordinary(i)), PALETTE.earth],
  ];
  for (const [what, m, n, fn, centre] of cases) {
    const pts = track(T0, MIN, n, fn);
    const log = show(env, m, pts, [], T0 + (n - 1) * MIN);
    assert.equal(body(log, centre).length, 1, `${what}: central body`);
    assert.equal(spacecraft(log).length, 1, `${what}: craft`);
    if (n > 1) assert.ok(pathOps(strokes(log, PALETTE.pathDim)[0]).length > 1, `${what}: path`);
    const lines = texts(log).map((t) => t.text);
    assert.ok(lines.includes(m.name) && lines.some((t) => t.startsWith('Distance: ')), `${what}: ${lines.join()}`);
    assert.ok(log.every((e) => !e.args || e.args.every((a) => typeof a !== 'number' || Number.isFinite(a))), what);
  }
});
