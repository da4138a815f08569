// The trajectory view's frames from its kept layers: what a frame draws anew and what it copies.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { atTime, mission, texts, track } from './canvas_support.js';
import {
  T0, MIN, nextGlowStep, makeView, show, spacecraft, lunar,
} from './canvas_view_support.js';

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
