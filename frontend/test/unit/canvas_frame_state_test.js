import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FrameState, GRID, onGrid } from '../../src/canvas/frame_state.js';
import { craftGlow } from '../../src/canvas/craft_pulse.js';
import { Scene } from '../../src/canvas/scene.js';
import { mission, track } from './canvas_support.js';

test('places on the grid: the device place rounded to 1/32 pixel; one too far off stays', () => {
  for (const [pan, zoom, s] of [[0, 1, 10.01], [13.7, 3, -2.2], [-500, 64, 8.123456], [0.3, 1e-3, 12345.678]]) {
    const g = onGrid(pan, zoom, s);
    const device = pan + zoom * g;
    assert.ok(Math.abs(device * GRID - Math.round(device * GRID)) < 1e-6, `${pan} ${zoom} ${s}`);
    assert.ok(Math.abs(device - (pan + zoom * s)) <= 1 / (2 * GRID) + 1e-9);
  }
  assert.equal(onGrid(0, 1e300, 1e10), 1e10, 'a device place past the largest number');
  assert.ok(Number.isNaN(onGrid(0, 1, NaN)));
});

const T0 = Date.UTC(2026, 3, 1);
const MIN = 60000;
const pts = track(T0, 10 * MIN, 12, (i) => ({ x: 1e5 * (i + 1), y: 4e4 * i, z: 0 }));
const lunar = mission({ mission_type: 'crewed_lunar' });
const generic = mission();

// The keys that moved on from one frame to the next.
function moved(before, after) {
  return ['viewKey', 'layerKey', 'craftKey', 'moonKey'].filter((k) => before[k] !== after[k]);
}
const keysOf = (f) => ({ viewKey: f.viewKey, layerKey: f.layerKey, craftKey: f.craftKey, moonKey: f.moonKey });

test('each key moves on exactly when what it stands for changes', () => {
  const scene = new Scene(lunar, pts, [], 1000, 600, 1);
  const view = { zoom: 1, panX: 0, panY: 0 };
  const f = new FrameState();
  let t = T0 + 15 * MIN;
  f.set(scene, view, t);
  const glowStep = (u) => {
    let v = u + 100;
    while (craftGlow(v) === craftGlow(u)) v += 100;
    return v;
  };
  // [what changes, the keys that move on]
  const steps = [
    ['nothing', () => {}, []],
    ['a glow step, the craft and the Moon on their grid points', () => { t = glowStep(t); }, ['craftKey']],
    ['the next sample', () => { t = T0 + 20 * MIN; }, ['layerKey', 'craftKey', 'moonKey']],
    ['the zoom', () => { view.zoom = 1.15; }, ['viewKey', 'layerKey', 'craftKey', 'moonKey']],
    ['the pan', () => { view.panX = 3; }, ['viewKey', 'layerKey', 'craftKey', 'moonKey']],
    ['a new scene', () => { f.set(new Scene(lunar, pts, [], 1000, 600, 2), view, t); }, ['viewKey', 'layerKey', 'craftKey', 'moonKey']],
  ];
  let sceneNow = scene;
  for (const [what, change, keys] of steps) {
    const before = keysOf(f);
    change();
    sceneNow = f.scene;
    f.set(sceneNow, view, t);
    assert.deepEqual(moved(before, keysOf(f)), keys, what);
  }
  // The same state again moves nothing, at the next ticks as long as nothing changes.
  const before = keysOf(f);
  f.set(sceneNow, view, t);
  f.set(sceneNow, view, t);
  assert.deepEqual(moved(before, keysOf(f)), []);
});

test('the frame of a scene: the now index, the current sample and the craft\'s place by view', () => {
  const f = new FrameState();
  const view = { zoom: 2, panX: -100, panY: 50 };
  const t = T0 + 25 * MIN;
  f.set(new Scene(lunar, pts, [], 1000, 600, 1), view, t);
  assert.deepEqual([f.kind, f.m, f.current, f.glow], ['cislunar', 2, 2, craftGlow(t)]);
  const between = f.craftX;
  f.set(new Scene(generic, pts, [], 1000, 600, 1), view, t);
  assert.deepEqual([f.kind, f.mode, f.m, f.current], ['generic', 'sun_centered', 2, 2]);
  assert.notEqual(f.craftX, between, 'the cislunar craft glides, the generic one stands on its sample');
  assert.ok(Number.isNaN(f.moonX), 'no Moon in the generic view');
  // A generic track on its centre: no frame, nothing placed, the current sample kept.
  const centre = track(T0, 10 * MIN, 3, () => ({ x: 0, y: 0, z: 0 }));
  f.set(new Scene(generic, centre, [], 1000, 600, 1), view, t);
  assert.deepEqual([f.scene.frame, f.m, f.current, Number.isNaN(f.craftX)], [null, 0, 2, true]);
});
