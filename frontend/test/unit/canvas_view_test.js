// The trajectory view's life: construction, stars, placeholders, the frame loop, new data and
// the view transform.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TrajectoryView } from '../../src/canvas/trajectory_view.js';
import { PALETTE } from '../../src/canvas/palette.js';
import { FakeCanvas, installDom, mission, texts, track } from './canvas_support.js';
import {
  T0, MIN, nextGlowStep, makeView, show, redraw, spacecraft, body, lunar,
} from './canvas_view_support.js';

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
