import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TrajectoryView } from '../../src/canvas/trajectory_view.js';
import { ZOOM_MAX, ZOOM_MIN, zoomAbout } from '../../src/canvas/interaction.js';
import { FakeCanvas, installDom } from './canvas_support.js';

const close = (a, b, eps = 1e-9) => Math.abs(a - b) < eps;

// A view on a 400 by 300 CSS-pixel canvas at (10, 20) in the viewport, device pixel ratio 2.
function setup() {
  const button = new FakeCanvas(10, 10);
  const dom = installDom({ dpr: 2, elements: { 'reset-view': button } });
  const canvas = new FakeCanvas(400, 300, 10, 20);
  const view = new TrajectoryView(canvas, dom.clock);
  return { view, canvas, win: dom.window, button, dom };
}

const touches = (...xy) => ({ touches: xy.map(([clientX, clientY]) => ({ clientX, clientY })) });
const sceneAt = (view, px, py) => [(px - view.panX) / view.zoom, (py - view.panY) / view.zoom];

test('handlers: wheel and touch registered as able to cancel the default', () => {
  const { canvas, win } = setup();
  for (const type of ['wheel', 'touchstart', 'touchmove']) assert.equal(canvas.listeners[type][0].opts.passive, false, type);
  assert.deepEqual(Object.keys(canvas.listeners).sort(),
    ['dblclick', 'mousedown', 'touchcancel', 'touchend', 'touchmove', 'touchstart', 'wheel']);
  assert.deepEqual(Object.keys(win.listeners).sort(), ['mousemove', 'mouseup', 'resize']);
});

test('zoom about a point keeps that scene point under it', () => {
  const view = { zoom: 1.5, panX: 12, panY: -30 };
  const before = sceneAt(view, 200, 100);
  zoomAbout(view, 1.15, 200, 100);
  const after = sceneAt(view, 200, 100);
  assert.ok(close(before[0], after[0]) && close(before[1], after[1]));
  assert.ok(close(view.zoom, 1.5 * 1.15));
});

test('wheel: one step about the pointer per event; ten up and ten down give the view back', () => {
  const { view, canvas } = setup();
  view.panX = 25;
  view.panY = -5;
  // Pointer at client (110, 70): canvas device pixel (200, 100).
  const under = sceneAt(view, 200, 100);
  const e = canvas.dispatch('wheel', { deltaY: -300, deltaX: 0, clientX: 110, clientY: 70 });
  assert.equal(e.defaultPrevented, true);
  assert.ok(close(view.zoom, 1.15));
  const now = sceneAt(view, 200, 100);
  assert.ok(close(now[0], under[0]) && close(now[1], under[1]));
  for (let i = 0; i < 9; i++) canvas.dispatch('wheel', { deltaY: -1, clientX: 110, clientY: 70 });
  for (let i = 0; i < 10; i++) canvas.dispatch('wheel', { deltaY: 4, clientX: 110, clientY: 70 });
  assert.ok(close(view.zoom, 1) && close(view.panX, 25) && close(view.panY, -5), JSON.stringify(view));
});

test('wheel with only a horizontal delta zooms out by one step; no limit within the zooms the view computes', () => {
  const { view, canvas } = setup();
  canvas.dispatch('wheel', { deltaY: 0, deltaX: 50, clientX: 10, clientY: 20 });
  assert.ok(close(view.zoom, 1 / 1.15));
  for (let i = 0; i < 200; i++) canvas.dispatch('wheel', { deltaY: 1, clientX: 10, clientY: 20 });
  assert.ok(view.zoom < 1e-12 && view.zoom > 0);
  for (let i = 0; i < 600; i++) canvas.dispatch('wheel', { deltaY: -1, clientX: 10, clientY: 20 });
  assert.ok(view.zoom > 1e20);
});

test('6,000 wheel steps either way stop at the edge of the range, and the wheel works at once', () => {
  for (const [deltaY, edge] of [[-1, ZOOM_MAX], [1, ZOOM_MIN]]) {
    const { view, canvas } = setup();
    // Away from the canvas's origin, so the pan grows with the zoom.
    const at = { clientX: 300, clientY: 200 };
    for (let i = 0; i < 6000; i++) canvas.dispatch('wheel', { deltaY, ...at });
    const { zoom, panX, panY } = view;
    assert.ok([zoom, panX, panY].every(Number.isFinite), JSON.stringify({ zoom, panX, panY }));
    assert.ok(zoom >= ZOOM_MIN && zoom <= ZOOM_MAX);
    // The next step would have left the range.
    assert.ok(Math.abs(Math.log(zoom / edge)) < Math.log(1.15), `zoom ${zoom}`);
    canvas.dispatch('wheel', { deltaY: -deltaY, ...at });
    assert.ok(close(view.zoom / zoom, deltaY < 0 ? 1 / 1.15 : 1.15), 'one step back');
  }
});

test('mouse drag follows the pointer anywhere in the window until the button is released', () => {
  const { view, canvas, win } = setup();
  Object.assign(view, { zoom: 3, panX: 5, panY: 6 });
  canvas.dispatch('mousedown', { button: 2, clientX: 100, clientY: 100 });
  assert.deepEqual([view.isDragging, view.dragStartX, view.dragStartY, view.panStartX, view.panStartY, canvas.style.cursor],
    [true, 100, 100, 5, 6, 'grabbing']);
  win.dispatch('mousemove', { clientX: 900, clientY: -40 }); // outside the canvas
  assert.deepEqual([view.panX, view.panY, view.zoom], [5 + 1600, 6 - 280, 3]);
  win.dispatch('mouseup', {});
  assert.deepEqual([view.isDragging, canvas.style.cursor], [false, 'grab']);
  win.dispatch('mousemove', { clientX: 0, clientY: 0 });
  assert.deepEqual([view.panX, view.panY], [1605, -274]);
});

test('touch: one-finger drag, second finger starts a pinch, lifting one continues the drag', () => {
  const { view, canvas } = setup();
  let e = canvas.dispatch('touchstart', touches([50, 50]));
  assert.equal(e.defaultPrevented, true);
  assert.deepEqual([view.isDragging, view.dragStartX, view.dragStartY], [true, 50, 50]);
  assert.equal(canvas.style.cursor, 'grab', 'touch leaves the cursor');
  e = canvas.dispatch('touchmove', touches([60, 45]));
  assert.equal(e.defaultPrevented, true);
  assert.deepEqual([view.panX, view.panY], [20, -10]);

  canvas.dispatch('touchstart', touches([60, 45], [60, 145]));
  assert.deepEqual([view.isDragging, view.lastPinchDist, view.zoom, view.panX], [false, 100, 1, 20]);
  // Fingers spread to twice the distance about the midpoint (60, 95): canvas point (100, 150).
  const under = sceneAt(view, 100, 150);
  canvas.dispatch('touchmove', touches([60, -5], [60, 195]));
  assert.ok(close(view.zoom, 2));
  assert.equal(view.lastPinchDist, 200);
  const now = sceneAt(view, 100, 150);
  assert.ok(close(now[0], under[0]) && close(now[1], under[1]));
  // One finger moving alone while the pinch is on does not pan.
  const pan = [view.panX, view.panY];
  canvas.dispatch('touchmove', touches([70, 10]));
  assert.deepEqual([view.panX, view.panY], pan);

  canvas.dispatch('touchend', touches([60, 195]));
  assert.deepEqual([view.isDragging, view.lastPinchDist, view.dragStartX, view.dragStartY, view.panStartX, view.panStartY],
    [true, 0, 60, 195, pan[0], pan[1]]);
  canvas.dispatch('touchmove', touches([61, 195]));
  assert.deepEqual([view.panX, view.panY], [pan[0] + 2, pan[1]]);
  canvas.dispatch('touchend', touches());
  assert.deepEqual([view.isDragging, view.lastPinchDist], [false, 0]);
});

test('a cancelled touch ends the drag or the pinch: later mouse moves do not pan', () => {
  const { view, canvas, win } = setup();
  canvas.dispatch('touchstart', touches([50, 50]));
  canvas.dispatch('touchmove', touches([60, 50]));
  canvas.dispatch('touchcancel', touches());
  assert.deepEqual([view.isDragging, view.lastPinchDist], [false, 0]);
  const pan = [view.panX, view.panY];
  win.dispatch('mousemove', { clientX: 300, clientY: 300 });
  assert.deepEqual([view.panX, view.panY], pan);

  canvas.dispatch('touchstart', touches([60, 45], [60, 145]));
  canvas.dispatch('touchcancel', touches());
  assert.deepEqual([view.isDragging, view.lastPinchDist], [false, 0]);
  canvas.dispatch('touchmove', touches([60, 0], [60, 200]));
  assert.equal(view.zoom, 1, 'the next two-finger move only records the distance');
});

test('a change of the device pixel ratio alone sizes the canvas anew and asks for the next change', () => {
  const { view, canvas, win, dom } = setup();
  assert.deepEqual([canvas.width, canvas.height], [800, 600]);
  assert.equal(dom.queries.at(-1).media, '(resolution: 2dppx)');
  Object.assign(view, { zoom: 3, panX: 7 });
  win.devicePixelRatio = 1;
  const before = dom.queries.length;
  dom.queries.at(-1).dispatch('change');
  assert.deepEqual([canvas.width, canvas.height, view.lastStarGenSize], [400, 300, '400x300']);
  assert.deepEqual([view.zoom, view.panX], [3, 7]);
  assert.equal(dom.queries.length, before + 1);
  assert.equal(dom.queries.at(-1).media, '(resolution: 1dppx)');
  assert.equal(dom.queries.at(-2).listeners.change[0].opts.once, true);
});

test('touch: three fingers change nothing; a two-finger move without a reference only records it', () => {
  const { view, canvas } = setup();
  canvas.dispatch('touchstart', touches([0, 0]));
  canvas.dispatch('touchstart', touches([0, 0], [30, 40], [90, 90]));
  assert.deepEqual([view.isDragging, view.lastPinchDist], [true, 0]);
  canvas.dispatch('touchend', touches([0, 0], [30, 40]));
  assert.equal(view.lastPinchDist, 0);
  canvas.dispatch('touchmove', touches([0, 0], [30, 40]));
  assert.deepEqual([view.zoom, view.lastPinchDist], [1, 50]);
  canvas.dispatch('touchmove', touches([0, 0], [60, 80]));
  assert.ok(close(view.zoom, 2));
});

test('double-click and the Reset View button reset the transform; resize keeps it', () => {
  const { view, canvas, win, button } = setup();
  for (const reset of [() => canvas.dispatch('dblclick'), () => button.dispatch('click')]) {
    Object.assign(view, { zoom: 4, panX: -3, panY: 9 });
    reset();
    assert.deepEqual([view.zoom, view.panX, view.panY], [1, 0, 0]);
  }
  Object.assign(view, { zoom: 4, panX: -3, panY: 9 });
  canvas.rect.width = 250;
  win.dispatch('resize');
  assert.deepEqual([canvas.width, canvas.height, view.zoom, view.panX, view.panY], [500, 600, 4, -3, 9]);
});
