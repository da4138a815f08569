import { test } from 'node:test';
import assert from 'node:assert/strict';
import { blurredDisc, fillGlowingDiamond, fillGlowingDisc } from '../../src/canvas/glow.js';
import { strokeVisibleCircle } from '../../src/canvas/arcs.js';
import { recordingContext } from './canvas_support.js';

const W = 1000;
const H = 600;
const calls = (ctx, op) => ctx.log.filter((e) => e.op === op);

test('the blurred disc: opaque deep inside, half at the edge, fading out beyond, never rising', () => {
  for (const [R, s] of [[100, 5], [40, 9], [1000, 2]]) {
    assert.ok(Math.abs(blurredDisc(0, R, s) - 1) < 1e-4, `${R} ${s} centre`);
    // At the edge a little under half: the edge curves away.
    const edge = blurredDisc(R, R, s);
    assert.ok(edge > 0.44 && edge < 0.5, `${R} ${s} edge ${edge}`);
    assert.ok(blurredDisc(R + 3 * s, R, s) < 0.002, `${R} ${s} three sigmas out`);
    assert.equal(blurredDisc(R + 7 * s, R, s), 0);
    let last = Infinity;
    for (let d = R - 3 * s; d <= R + 3 * s; d += s / 4) {
      const v = blurredDisc(d, R, s);
      assert.ok(v <= last + 1e-9, `${R} ${s} at ${d}`);
      last = v;
    }
  }
});

test('a glowing disc: a shadow when small, a ring of the blurred profile when large', () => {
  // Small: the canvas's own shadow.
  let ctx = recordingContext();
  assert.equal(fillGlowingDisc(ctx, 500, 300, 4, '#4ade80', 'rgba(74, 222, 128, 0.4)', 14, W, H), true);
  const [small] = calls(ctx, 'fill');
  assert.deepEqual([small.state.shadowBlur, small.state.shadowColor, small.path], [14, 'rgba(74, 222, 128, 0.4)', [['arc', 500, 300, 4, 0, Math.PI * 2]]]);
  assert.equal(ctx.shadowBlur, 0, 'the shadow is reset');
  // Large (2r >= 6 sigmas): the ring from r - 2 to r + 3 sigmas, then the disc without shadow.
  ctx = recordingContext();
  fillGlowingDisc(ctx, 500, 300, 200, '#38bdf8', 'rgba(56, 189, 248, 0.5)', 20, W, H);
  const [ring, disc] = calls(ctx, 'fill');
  const gradient = ring.state.fillStyle;
  assert.deepEqual(gradient.args, [500, 300, 198, 500, 300, 230]);
  assert.equal(gradient.stops.length, 25);
  const alphas = gradient.stops.map(([, c]) => Number(/([\d.]+)\)$/.exec(c)[1]));
  // Just inside the edge a little over half the glow colour's opacity, nearly none at its end.
  assert.ok(alphas[0] > 0.25 && alphas[0] < 0.35 && alphas.at(-1) < 0.001, alphas.join());
  assert.ok(alphas.every((a, i) => i === 0 || a <= alphas[i - 1]), 'fading outwards');
  assert.ok(gradient.stops.every(([, c]) => c.startsWith('rgba(56, 189, 248, ')));
  assert.deepEqual([ring.path.length, disc.state.shadowBlur, disc.state.fillStyle], [2, 0, '#38bdf8']);
  // Off the canvas by more than its glow: nothing; over the whole canvas: one fill of it.
  ctx = recordingContext();
  assert.equal(fillGlowingDisc(ctx, -100, 300, 10, '#fff', '#fff', 20, W, H), false);
  assert.equal(fillGlowingDisc(ctx, 500, 300, 2000, '#fff', '#fff', 20, W, H), true);
  assert.deepEqual(ctx.log.filter((e) => e.op !== 'set').map((e) => [e.op, ...e.args]), [['fillRect', 0, 0, W, H]]);
});

test('a glowing diamond: drawn with its shadow, left out off the canvas, a plain fill over all of it', () => {
  const cases = [
    // [x, y, h, drawn, ops]
    [500, 300, 5, true, ['beginPath', 'moveTo', 'lineTo', 'lineTo', 'lineTo', 'closePath', 'fill']],
    [-30, 300, 5, false, []],
    [500, 300, 900, true, ['fillRect']],
  ];
  for (const [x, y, h, drawn, ops] of cases) {
    const ctx = recordingContext();
    assert.equal(fillGlowingDiamond(ctx, x, y, h, '#f59e0b', 6, W, H), drawn);
    assert.deepEqual(ctx.log.filter((e) => e.op !== 'set').map((e) => e.op), ops, `${x} ${y} ${h}`);
  }
});

// A context that records each stroke's arc with the dash offset it ran under.
function arcContext() {
  const strokes = [];
  let arc = null;
  return {
    strokes, lineWidth: 2, lineDashOffset: 5,
    beginPath() { arc = null; },
    arc(...a) { arc = a; },
    stroke() { strokes.push({ arc, offset: this.lineDashOffset }); },
  };
}

test('circles: stroked whole when small, along the arcs that show when huge, dashes in place', () => {
  let ctx = arcContext();
  assert.equal(strokeVisibleCircle(ctx, 500, 300, 100, W, H), true);
  assert.deepEqual(ctx.strokes, [{ arc: [500, 300, 100, 0, Math.PI * 2], offset: 5 }]);
  // A circle of radius 1e6 about a centre far below: it crosses the canvas near its top.
  ctx = arcContext();
  const r = 1e6;
  const cy = 300 + r - 10;
  assert.equal(strokeVisibleCircle(ctx, 500, cy, r, W, H), true);
  assert.ok(ctx.strokes.length >= 1 && ctx.strokes.length <= 2, JSON.stringify(ctx.strokes));
  for (const { arc: [cx, y0, rr, a, b], offset } of ctx.strokes) {
    assert.deepEqual([cx, y0, rr], [500, cy, r]);
    // Each arc stays within the canvas and its line's reach.
    for (const t of [a, (a + b) / 2, b]) {
      const x = cx + r * Math.cos(t);
      const y = cy + r * Math.sin(t);
      assert.ok(x >= -2.01 && x <= W + 2.01 && y >= -2.01 && y <= H + 2.01, `${x} ${y}`);
    }
    // The dashes where the whole circle, from angle 0, would put them.
    assert.equal(offset, 5 + r * a);
  }
  assert.equal(ctx.lineDashOffset, 5, 'the dash offset restored');
  // The canvas inside its hole, or the circle off the canvas: nothing.
  ctx = arcContext();
  assert.equal(strokeVisibleCircle(ctx, 500, 300, 5000, W, H), false);
  assert.equal(strokeVisibleCircle(ctx, -5000, 300, 100, W, H), false);
  assert.equal(ctx.strokes.length, 0);
});
