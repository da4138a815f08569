import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TrajectoryView } from '../../src/canvas/trajectory_view.js';
import { PALETTE } from '../../src/canvas/palette.js';
import { craftGlow } from '../../src/canvas/scene_draw.js';
import { BEAT_MS, onBeat } from '../../src/frame_clock.js';
import {
  FakeCanvas, atTime, circles, devicePoint, installDom, iso, mission, strokes, texts, track,
} from './canvas_support.js';

const T0 = Date.UTC(2026, 3, 1);
const MIN = 60000;
const close = (a, b, eps = 1e-6) => Math.abs(a - b) < eps;
// The craft and the Moon are drawn on a grid of 1/32 device pixel.
const onGrid = (a, b) => close(a, b, 1 / 64 + 1e-9) && Number.isInteger(a * 32);
const onMoonGrid = onGrid;
// The first tick after t at which the craft's glow steps.
const nextGlowStep = (t) => {
  let u = t + 100;
  while (craftGlow(u) === craftGlow(t)) u += 100;
  return u;
};

// A view on a canvas of w by h device pixels, its log emptied after construction.
function makeView({ w = 1000, h = 600, dpr = 1, elements } = {}) {
  const dom = installDom({ dpr, elements });
  const canvas = new FakeCanvas(w / dpr, h / dpr);
  const view = new TrajectoryView(canvas, dom.clock);
  const log = canvas.ctx.log;
  const clear = () => { log.length = 0; };
  return { view, canvas, log, clear, dom };
}

// Shows the mission at time now and returns the log of the whole frame drawn at once, without
// the kept layers (the page test shows both give one picture).
function show(env, m, points, moonPoints, now) {
  atTime(now, () => env.view.setData(m, points, moonPoints));
  return redraw(env, now);
}

function redraw(env, now) {
  env.clear();
  atTime(now, () => env.view.drawWhole());
  return [...env.log];
}

const spacecraft = (log) => circles(log, 'fill', PALETTE.spacecraft);
const body = (log, colour) => circles(log, 'fill', colour);
const pathOps = (entry) => entry.path.map(([, x, y]) => devicePoint(entry.state.transform, x, y));

const lunar = (fields = {}) => mission({ mission_type: 'crewed_lunar', reference_frame: 'earth_centered', ...fields });

test('construction sizes the canvas in device pixels and shows the select placeholder', () => {
  const dom = installDom({ dpr: 2 });
  const canvas = new FakeCanvas(500.7, 300.3);
  const view = new TrajectoryView(canvas, dom.clock);
  assert.deepEqual([canvas.width, canvas.height], [1001, 600]);
  assert.equal(canvas.style.cursor, 'grab');
  const log = canvas.ctx.log;
  assert.equal(log.filter((e) => e.op === 'fill' && e.state.fillStyle === '#ffffff').length, 300);
  const [t] = texts(log);
  assert.deepEqual([t.text, t.x, t.y, t.state.font, t.state.textAlign, t.state.fillStyle],
    ['Select a mission to view trajectory', 500.5, 300, '24px "JetBrains Mono", monospace', 'center', PALETTE.label]);
  assert.equal(view.animating, false, 'no frame loop before data');
});

test('stars: drawn outside the view transform at their opacity, regenerated only for a new size', () => {
  const env = makeView({ w: 1000, h: 600, dpr: 2 });
  const firstStar = (log) => log.find((e) => e.op === 'fill' && e.state.fillStyle === '#ffffff');
  env.view.zoom = 5;
  env.view.panX = 100;
  const log = redraw(env, T0);
  const star = firstStar(log);
  assert.deepEqual(star.state.transform, [1, 0, 0, 1, 0, 0]);
  assert.equal(star.path[0][1], 42 * 16807 / 2147483647 * 1000);
  assert.ok(star.state.globalAlpha >= 0.1 && star.state.globalAlpha <= 0.6);
  assert.ok(star.path[0][3] >= 0.4 && star.path[0][3] <= 2.8, 'radius scaled by dpr');
  assert.equal(env.canvas.ctx.globalAlpha, 1);
  assert.equal(env.view.lastStarGenSize, '1000x600');

  env.canvas.rect.width = 400;
  env.clear();
  env.view.resize();
  assert.equal(env.view.lastStarGenSize, '800x600');
  assert.equal(firstStar(env.log).path[0][1], 42 * 16807 / 2147483647 * 800);
  assert.equal(env.view.zoom, 5, 'resize keeps the zoom');
});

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

test('a view that draws nothing shows no overlay of the mission before', () => {
  const env = makeView();
  const pts = track(T0, MIN, 3, (i) => ({ x: 1e8 * i, y: 0, z: 0 }));
  for (const [what, m, next] of [
    ['a generic track on its centre', mission({ name: 'Next' }), track(T0, MIN, 2, () => ({ x: 0, y: 0, z: 5 }))],
    ['no position at all', mission({ name: 'Next' }), track(T0, MIN, 2, () => ({ x: null, y: null, z: null }))],
    ['no position at all, cislunar', lunar({ name: 'Next' }), track(T0, MIN, 2, () => ({ x: null, y: null, z: null }))],
  ]) {
    show(env, mission(), pts, [], T0 + MIN);
    assert.equal(env.view.currentPoint, pts[1]);
    const log = show(env, m, next, [], T0);
    assert.equal(spacecraft(log).length, 0, what);
    assert.equal(texts(log).some((t) => t.text.startsWith('Distance')), false, what);
    if (m.mission_type !== 'crewed_lunar') assert.equal(body(log, PALETTE.sun).length, 0, what);
  }
  show(env, mission(), pts, [], T0 + MIN);
  env.view.setMissionLoading(mission({ name: 'Next' }));
  assert.equal(env.view.currentPoint, null);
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

test('placeholders: loading text while points are missing, with or without the frame loop', () => {
  const env = makeView();
  const pts = track(T0, MIN, 2, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }));
  show(env, mission(), pts, [], T0);
  env.view.zoom = 3;
  env.view.panX = 40;
  assert.equal(env.view.animating, true);
  env.clear();
  env.view.setMissionLoading(mission());
  assert.equal(env.view.animating, false, 'frame loop stopped');
  assert.deepEqual([env.view.zoom, env.view.panX, env.view.panY, env.view.points.length], [1, 0, 0, 0]);
  assert.deepEqual(texts(env.log).map((t) => t.text), ['Loading trajectory data...']);
  assert.equal(env.log.some((e) => e.op === 'fillText' && e.args[0].startsWith('Distance')), false, 'no overlay');

  const log = show(env, mission(), [], [], T0);
  assert.deepEqual(texts(log).map((t) => t.text), ['Loading trajectory data...']);
  assert.equal(env.view.animating, true, 'loop runs for an empty track');
});

test('frame loop: a draw at each tick of the page clock that changes the picture, one loop however often data comes', () => {
  const env = makeView();
  const pts = track(T0, MIN, 2, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }));
  show(env, mission(), pts, [], T0);
  show(env, mission(), pts, [], T0);
  const drawn = (t) => {
    env.clear();
    env.dom.tick(t);
    return env.log.filter((e) => e.op === 'clearRect').length > 0;
  };
  const draws = [];
  for (const t of [T0 + 100, T0 + 200, T0 + 300]) {
    env.view.panX += 1;
    draws.push(drawn(t));
  }
  assert.deepEqual(draws, [true, true, true], 'one draw a tick, however many loops were started');
  // Nothing changed: the tick draws nothing; the glow's next step is drawn.
  assert.equal(drawn(T0 + 300), false);
  assert.equal(drawn(nextGlowStep(T0 + 300)), true);
  env.view.setMissionLoading(mission());
  env.clear();
  env.dom.tick(T0 + 400);
  assert.equal(env.log.length, 0, 'no draw after the loop stopped');
});

test('setData resets zoom and pan and adopts a changed canvas size without drawing twice', () => {
  const env = makeView();
  env.view.zoom = 2;
  env.view.panY = 7;
  env.canvas.rect.height = 500;
  const log = show(env, mission(), track(T0, MIN, 2, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 })), [], T0);
  assert.deepEqual([env.view.zoom, env.view.panX, env.view.panY], [1, 0, 0]);
  assert.deepEqual([env.canvas.width, env.canvas.height, env.view.lastStarGenSize], [1000, 500, '1000x500']);
  assert.equal(log.filter((e) => e.op === 'clearRect').length, 1);
});

test('the view is drawn under the pan and zoom; the overlay is not', () => {
  const env = makeView();
  const pts = track(T0, MIN, 2, (i) => ({ x: 1e8 * (i + 1), y: 0, z: 0 }));
  show(env, mission(), pts, [], T0);
  Object.assign(env.view, { zoom: 2, panX: -300, panY: -10 });
  const log = redraw(env, T0);
  const [sc] = spacecraft(log);
  assert.deepEqual([sc.x, sc.y, sc.r], [-300 + 2 * 564, -10 + 2 * 300, 8]);
  const name = texts(log).find((t) => t.text === 'Test Mission');
  assert.deepEqual([name.x, name.y, name.state.transform], [20, 28, [1, 0, 0, 1, 0, 0]]);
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

// Drawing calls made on the kept layers' canvases since the last look.
function layerOps(env) {
  let n = 0;
  for (const layer of env.dom.layers) {
    n += layer.ctx.log.filter((e) => e.op !== 'set').length;
    layer.ctx.log.length = 0;
  }
  return n;
}

// The boxes a frame copied from the kept layer into the view: the source rectangles of its
// part copies.
const copiedBoxes = (log) => log.filter((e) => e.op === 'drawImage' && e.args.length === 9)
  .map((e) => e.args.slice(1, 5));

test('kept layers: a frame whose boxes cover most of the canvas is drawn whole, not copied', () => {
  const env = makeView();
  const pts = track(T0, 10 * MIN, 6, (i) => ({ x: 1e5 * (i + 1), y: 4e4 * i, z: 0 }));
  atTime(T0 + 15 * MIN, () => env.view.setData(lunar({ status: 'active' }), pts, []));
  const [craft] = spacecraft(env.log);
  // Zoom 64 about the craft: its glow's box is far larger than the canvas.
  Object.assign(env.view, { zoom: 64, panX: craft.x - 64 * craft.x, panY: craft.y - 64 * craft.y });
  const frame = (t) => {
    env.clear();
    atTime(t, () => env.view.draw());
    return layerOps(env);
  };
  assert.ok(frame(T0 + 15 * MIN) > 0, 'the layers follow the zoom');
  const t = nextGlowStep(T0 + 15 * MIN);
  assert.equal(frame(t), 0, 'the layers stay');
  assert.deepEqual(copiedBoxes(env.log), [], 'nothing copied');
  assert.ok(env.log.some((e) => e.op === 'clearRect' && e.args.join() === '0,0,1000,600'), 'the canvas cleared');
  assert.equal(spacecraft(env.log).length, 1);
  assert.ok(env.log.filter((e) => e.op === 'fill' && e.state.fillStyle === '#ffffff').length > 10, 'the stars drawn');
});

test('kept layers: drawn anew only for a change of what they show; a frame repaints the boxes of what moves', () => {
  for (const m of [mission({ status: 'active' }), lunar({ status: 'active' })]) {
    const env = makeView();
    const pts = track(T0, 10 * MIN, 6, (i) => ({ x: 1e5 * (i + 1), y: 4e4 * i, z: 0 }));
    atTime(T0 + 15 * MIN, () => env.view.setData(m, pts, []));
    assert.ok(layerOps(env) > 0, 'first frame lays the layers');
    const frame = (t) => {
      env.clear();
      atTime(t, () => env.view.draw());
      return layerOps(env);
    };
    // The clock moves on within one sample: the layers stay, and only boxes are copied.
    const step = nextGlowStep(T0 + 15 * MIN);
    assert.equal(frame(step), 0, `${m.mission_type}: steady frame`);
    const boxes = copiedBoxes(env.log);
    const overlayDrawn = () => env.log.some((e) => e.op === 'fillText' && e.args[0] === m.name);
    assert.ok(boxes.length >= 1, 'the craft');
    assert.ok(boxes.every(([x, y, w, h]) => w * h < 1000 * 600 / 4 && x > 0 && y > 0), JSON.stringify(boxes));
    assert.equal(overlayDrawn(), false, 'the overlay stays while its texts do');
    assert.equal(frame(nextGlowStep(step)), 0);
    // A new second moves the MET line on: the overlay's box is repainted and drawn.
    frame(T0 + 15 * MIN + 1000);
    assert.ok(overlayDrawn() && copiedBoxes(env.log).some(([x, y]) => x === 0 && y === 0), 'overlay at a new second');
    // The travelled part moves on at the next sample.
    assert.ok(frame(T0 + 20 * MIN) > 0, 'next sample');
    assert.equal(frame(T0 + 20 * MIN + 100), 0);
    for (const change of [() => { env.view.zoom = 1.15; }, () => { env.view.panX = 3; }, () => env.view.resize()]) {
      change();
      assert.ok(frame(T0 + 20 * MIN + 200) > 0, String(change));
      assert.deepEqual(copiedBoxes(env.log)[0], [0, 0, 1000, 600], 'the whole canvas after a change');
      assert.equal(frame(T0 + 20 * MIN + 300), 0);
    }
    // With the craft under the overlay, each frame repaints and draws the overlay over it.
    const glowStep = nextGlowStep(T0 + 20 * MIN + 300);
    frame(glowStep);
    const [craft] = spacecraft(env.log);
    env.view.panX -= craft.x - 40;
    env.view.panY -= craft.y - 30;
    frame(glowStep + 100);
    frame(nextGlowStep(glowStep + 100));
    assert.ok(overlayDrawn(), 'overlay over the craft');
    assert.ok(copiedBoxes(env.log).some(([x, y]) => x === 0 && y === 0), 'overlay box repainted');
  }
});
