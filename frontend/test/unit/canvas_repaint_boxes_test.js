// Each repaint box holds all that its drawing paints: drawn on a recording context, every
// fill (with its glow), stroke and text lies within the box, at several zooms, device ratios
// and glow steps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { craftBox, drawCraft, drawMarkers, drawMoon, markersBox, moonBox } from '../../src/canvas/scene_draw.js';
import { OverlayLayout, drawOverlayFooter, drawOverlayLeft } from '../../src/canvas/overlay.js';
import { Shades, glowReach } from '../../src/canvas/glow.js';
import { Fonts } from '../../src/canvas/palette.js';
import { Scene } from '../../src/canvas/scene.js';
import { devicePoint, iso, mission, recordingContext, track } from './canvas_support.js';

const W = 1000;
const H = 600;
const fontPx = (font) => Number(/([\d.]+)px/.exec(font)[1]);

// The device box [x0, y0, x1, y1] that one logged call paints, or null for calls that paint
// nothing. Texts take the fake context's advance (0.6 of the font size a character), from the
// font size above the baseline to 0.4 of it below.
function painted(e) {
  if (e.op === 'set') return null;
  const t = e.state.transform;
  const grow = ([x0, y0, x1, y1], d) => [x0 - d, y0 - d, x1 + d, y1 + d];
  const span = (pts) => {
    const xs = pts.map(([x, y]) => devicePoint(t, x, y)[0]);
    const ys = pts.map(([x, y]) => devicePoint(t, x, y)[1]);
    return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
  };
  const pathBox = (path) => {
    const pts = [];
    for (const [op, x, y, r] of path) {
      if (op === 'arc') pts.push([x - r, y - r], [x + r, y + r]);
      else if (op === 'moveTo' || op === 'lineTo') pts.push([x, y]);
    }
    return pts.length ? span(pts) : null;
  };
  if (e.op === 'fill') {
    const box = pathBox(e.path);
    return box && (e.state.shadowBlur > 0 ? grow(box, glowReach(e.state.shadowBlur)) : box);
  }
  if (e.op === 'stroke') {
    const box = pathBox(e.path);
    return box && grow(box, (e.state.lineWidth * t[0]) / 2);
  }
  if (e.op === 'fillText') {
    const [text, x, y] = e.args;
    const px = fontPx(e.state.font);
    const w = text.length * px * 0.6;
    const left = e.state.textAlign === 'center' ? x - w / 2 : e.state.textAlign === 'right' ? x - w : x;
    return span([[left, y - px], [left + w, y + 0.4 * px]]);
  }
  if (e.op === 'fillRect') return [e.args[0], e.args[1], e.args[0] + e.args[2], e.args[1] + e.args[3]];
  return null;
}

// Every painted box, cut to the canvas, lies in `box` cut to the canvas.
function assertHolds(log, box, what) {
  const clip = ([x0, y0, x1, y1]) => [Math.max(0, x0), Math.max(0, y0), Math.min(W, x1), Math.min(H, y1)];
  const [bx0, by0, bx1, by1] = clip(box);
  let seen = 0;
  for (const e of log) {
    const p = painted(e);
    if (!p) continue;
    const [x0, y0, x1, y1] = clip(p);
    if (x0 >= x1 || y0 >= y1) continue; // off the canvas
    seen++;
    const eps = 1e-9 * Math.max(1, Math.abs(x0), Math.abs(y0));
    assert.ok(x0 >= bx0 - eps && y0 >= by0 - eps && x1 <= bx1 + eps && y1 <= by1 + eps,
      `${what}: ${e.op} paints ${[x0, y0, x1, y1].map((v) => v.toFixed(2))} outside ${[bx0, by0, bx1, by1].map((v) => v.toFixed(2))}`);
  }
  assert.ok(seen > 0, `${what}: something painted`);
}

// A frame about the scene point (sx, sy) that puts it at the canvas point (300, 200).
function frameAt(scene, zoom, dpr, sx, sy, fields = {}) {
  return {
    W, H, dpr, zoom, panX: 300 - zoom * sx, panY: 200 - zoom * sy, scene, area: null, fonts: new Fonts(), shades: new Shades(),
    ...fields,
  };
}

const CASES = [];
for (const dpr of [1, 2]) for (const zoom of [1, 0.2, 3, 64]) CASES.push([dpr, zoom]);

test('the craft box holds its disc, its glow at every step and its ring', () => {
  for (const [dpr, zoom] of CASES) {
    for (const glow of [10, 14, 18]) {
      const ctx = recordingContext();
      const f = frameAt(null, zoom, dpr, 500, 300, { craftX: 500, craftY: 300, glow });
      drawCraft(ctx, f);
      assertHolds(ctx.log, craftBox(f, [0, 0, 0, 0]), `dpr ${dpr} zoom ${zoom} glow ${glow}`);
    }
  }
});

const T0 = Date.UTC(2026, 3, 1);
const HOUR = 3600000;
// A lunar loop with milestones close together, so labels move and leader lines are drawn.
function lunarScene(dpr) {
  const pts = track(T0, HOUR, 48, (i) => ({ x: 3e5 * Math.sin(i / 8), y: 1e5 * Math.sin(i / 4), z: 0 }));
  const milestones = ['Burn', 'Flyby', 'Return', 'Splash down'].map((name, k) => ({
    name, status: 'upcoming', met_seconds: null, date: iso(T0 + (10 + k * 0.2) * HOUR),
  }));
  const m = mission({ mission_type: 'crewed_lunar', milestones });
  return new Scene(m, pts, [], W, H, dpr);
}

test('the Moon box holds its disc, its glow and its label', () => {
  for (const [dpr, zoom] of CASES) {
    const scene = lunarScene(dpr);
    const ctx = recordingContext();
    const f = frameAt(scene, zoom, dpr, 420.5, 310.25, { moonX: 420.5, moonY: 310.25 });
    drawMoon(ctx, f);
    ctx.font = `${10 * dpr}px "JetBrains Mono", monospace`;
    const box = moonBox(f, scene.labelWidth(ctx, 'Moon'), [0, 0, 0, 0]);
    assertHolds(ctx.log, box, `dpr ${dpr} zoom ${zoom}`);
  }
});

test('the milestones box holds the diamonds, their glows, the labels and the leader lines', () => {
  for (const [dpr, zoom] of CASES) {
    const scene = lunarScene(dpr);
    const ctx = recordingContext();
    const [{ px, py }] = scene.places;
    const f = frameAt(scene, zoom, dpr, px, py);
    drawMarkers(ctx, f);
    if (zoom === 1) assert.ok(ctx.log.some((e) => e.op === 'stroke'), `a leader line, dpr ${dpr}`);
    assertHolds(ctx.log, markersBox(ctx, f, [0, 0, 0, 0]), `dpr ${dpr} zoom ${zoom}`);
  }
});

test('the overlay boxes hold the column and the footer, a long name cut to the canvas', () => {
  const texts = [
    { name: 'Test Mission', lines: ['Distance: 1.23M km', 'Speed: 2.00 km/s', 'MET: T+001:02:03:04'], footer: 'Est. from 2026-04-01 12:00 UTC' },
    { name: 'N'.repeat(300), lines: [], footer: 'x' },
  ];
  for (const dpr of [1, 2]) {
    for (const text of texts) {
      const layout = new OverlayLayout();
      const left = [0, 0, 0, 0];
      const footer = [0, 0, 0, 0];
      const ctx = recordingContext();
      layout.boxes(ctx, W, H, text, dpr, left, footer);
      ctx.log.length = 0;
      drawOverlayLeft(ctx, W, text, dpr, layout);
      assertHolds(ctx.log, left, `column, dpr ${dpr}`);
      ctx.log.length = 0;
      drawOverlayFooter(ctx, W, H, text, dpr);
      assertHolds(ctx.log, footer, `footer, dpr ${dpr}`);
    }
  }
});
