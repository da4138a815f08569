// The kept layers alone, with pieces of our own: what a frame copies and draws.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { KeptLayers, Piece } from '../../src/canvas/kept_layers.js';
import { installDom, recordingContext } from './canvas_support.js';

const W = 400;
const H = 300;

// Layers and pieces whose drawings log their names: `craft` always drawn, `a` and `b` when due.
function setup() {
  installDom();
  const layers = new KeptLayers();
  const drawn = [];
  const piece = (name, opts) => new Piece(() => drawn.push(name), opts);
  const pieces = { a: piece('a'), craft: piece('craft', { always: true }), b: piece('b') };
  const frame = {
    W, H, key: 1, pieces: [pieces.a, pieces.craft, pieces.b], marks: null,
    below: () => drawn.push('below'),
    whole: () => drawn.push('whole'),
  };
  const ctx = recordingContext();
  // One frame: each piece shown with its box and key; gives what was drawn and the boxes copied.
  const compose = (shows) => {
    drawn.length = 0;
    ctx.log.length = 0;
    for (const [name, p] of Object.entries(pieces)) {
      const [box, key] = shows[name] ?? [null, 0];
      p.show(box, key, W, H);
    }
    layers.compose(ctx, frame);
    const copied = ctx.log.filter((e) => e.op === 'drawImage').map((e) => e.args.slice(1, 5));
    return { drawn: [...drawn], copied };
  };
  return { layers, frame, compose, pieces };
}

test('pieces: drawn when their key changes or a repainted box meets them; a still frame draws nothing', () => {
  const { compose, frame, layers } = setup();
  const A = [10, 10, 50, 40];
  const B = [300, 200, 380, 280];
  const craftAt = (x) => [x, 100, x + 20, 120];
  let r = compose({ a: [A, 1], craft: [craftAt(100), 1], b: [B, 1] });
  assert.deepEqual(r.drawn, ['below', 'a', 'craft', 'b'], 'the first frame lays the layer and draws all');
  assert.deepEqual(r.copied, [[0, 0, W, H]]);
  r = compose({ a: [A, 1], craft: [craftAt(100), 1], b: [B, 1] });
  assert.deepEqual(r, { drawn: [], copied: [] }, 'nothing changed');
  r = compose({ a: [A, 1], craft: [craftAt(120), 2], b: [B, 1] });
  assert.deepEqual(r.drawn, ['craft']);
  assert.deepEqual(r.copied, [[100, 100, 20, 20], [120, 100, 20, 20]], 'the craft\'s last and new boxes');
  r = compose({ a: [A, 2], craft: [craftAt(120), 2], b: [B, 1] });
  assert.deepEqual(r.drawn, ['a', 'craft'], 'a new key: the piece and the craft over the layer');
  assert.deepEqual(r.copied, [[120, 100, 20, 20], [10, 10, 40, 30]]);
  // The craft moves under B: B is drawn again over it, its box repainted.
  r = compose({ a: [A, 2], craft: [[310, 210, 330, 230], 3], b: [B, 1] });
  assert.deepEqual(r.drawn, ['craft', 'b']);
  assert.deepEqual(r.copied, [[120, 100, 20, 20], [300, 200, 80, 80]]);
  // A hidden: its last box repainted once.
  r = compose({ craft: [[310, 210, 330, 230], 3], b: [B, 1] });
  assert.deepEqual(r.drawn, ['craft', 'b']);
  assert.ok(r.copied.some((c) => c.join() === '10,10,40,30'));
  assert.deepEqual(compose({ craft: [[310, 210, 330, 230], 3], b: [B, 1] }), { drawn: [], copied: [] });
  // A new layer key lays the layer anew and draws every piece shown.
  frame.key = 2;
  r = compose({ craft: [[310, 210, 330, 230], 3], b: [B, 1] });
  assert.deepEqual(r.drawn, ['below', 'craft', 'b']);
  assert.deepEqual(r.copied, [[0, 0, W, H]]);
  // Drawn by other means: the next frame copies all.
  layers.invalidate();
  assert.deepEqual(compose({ craft: [[310, 210, 330, 230], 3], b: [B, 1] }).copied, [[0, 0, W, H]]);
});

test('pieces: boxes over most of the canvas draw the frame whole; a box is cut to the canvas', () => {
  const { compose } = setup();
  compose({ craft: [[0, 0, 10, 10], 1] });
  let r = compose({ craft: [[-100, -100, 350, 250], 2] });
  assert.deepEqual(r, { drawn: ['whole'], copied: [] });
  r = compose({ craft: [[-100, -100, 20, 20], 3] });
  assert.deepEqual(r, { drawn: ['whole'], copied: [] }, 'the last box is repainted too');
  r = compose({ craft: [[-100, -100, 20, 20], 4] });
  assert.deepEqual(r.copied, [[0, 0, 20, 20]], 'the box as cut to the canvas');
  r = compose({ craft: [[500, 500, 520, 520], 5] });
  assert.deepEqual(r.copied, [[0, 0, 20, 20]], 'a box off the canvas copies nothing');
});

test('a piece under the milestones: the scene without them in its box, then the milestones in it', () => {
  const { compose, frame, pieces } = setup();
  const calls = [];
  frame.below = () => calls.push('below');
  frame.marks = () => calls.push('marks');
  pieces.a.lift = (c, box) => calls.push(`lift ${Array.from(box.slice(0, 4)).join()}`);
  compose({ a: [[10, 10, 50, 40], 1] });
  assert.deepEqual(calls, ['below', 'below', 'marks', 'lift 10,10,50,40'], 'both layers laid, then the lift');
  calls.length = 0;
  const r = compose({ a: [[12, 10, 52, 40], 2] });
  assert.deepEqual(calls, ['lift 12,10,52,40']);
  assert.deepEqual(r.copied, [[10, 10, 42, 30], [12, 10, 40, 30]], 'the scene in the boxes, then the scene without the milestones in the piece\'s');
  pieces.a.lift = null;
  calls.length = 0;
  compose({ a: [[14, 10, 54, 40], 3] });
  assert.deepEqual(calls, [], 'no lift where the milestones are elsewhere');
});
