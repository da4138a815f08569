import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  auCircleRadius, cislunarFrame, genericFrame, interpolateAt, meanMoonAngle, projectEcliptic,
} from '../../src/canvas/geometry.js';
import { nowIndex } from '../../src/track_points.js';
import { generateStars } from '../../src/canvas/stars.js';
import { TrackShape, decimateColumns, simplify } from '../../src/canvas/paths.js';
import { candidateBaselines, placeLabels } from '../../src/canvas/labels.js';
import { milestonePlaces } from '../../src/canvas/markers.js';
import { RecordingPath2D, mission, track } from './canvas_support.js';

const T0 = Date.UTC(2026, 3, 1);
const MIN = 60000;

test('projection tilts y and z by the obliquity of the ecliptic', () => {
  const [X, Y] = projectEcliptic({ x: 5, y: 1, z: 1 });
  assert.equal(X, 5);
  assert.ok(Math.abs(Y - (Math.cos(23.4392911 * Math.PI / 180) + Math.sin(23.4392911 * Math.PI / 180))) < 1e-9);
});

test('interpolation between samples, clamped at both ends', () => {
  const pts = track(T0, MIN, 3, (i) => ({ x: i * 100, y: -i * 10, z: i }));
  const cases = [
    [T0 - MIN, 0, 0, 0],
    [T0, 0, 0, 0],
    [T0 + MIN / 4, 25, -2.5, 0],
    [T0 + MIN, 100, -10, 1],
    [T0 + 1.5 * MIN, 150, -15, 1],
    [T0 + 2 * MIN, 200, -20, 2],
    [T0 + 10 * MIN, 200, -20, 2],
  ];
  for (const [t, x, y, index] of cases) {
    const r = interpolateAt(pts, t);
    assert.equal(r.index, index, `index at ${t - T0}`);
    assert.ok(Math.abs(r.point.x - x) < 1e-9 && Math.abs(r.point.y - y) < 1e-9, `position at ${t - T0}`);
  }
  const only = interpolateAt([pts[1]], T0);
  assert.deepEqual([only.point, only.index], [{ x: 100, y: -10, z: 1 }, 0]);
  // A neighbour without a position gives no position; a sample of its own, its own.
  const gap = track(T0, MIN, 3, (i) => (i === 1 ? { x: null, y: null, z: null } : { x: i, y: i, z: i }));
  for (const [t, finite] of [[T0, true], [T0 + MIN / 2, false], [T0 + MIN, false], [T0 + 1.5 * MIN, false], [T0 + 2 * MIN, true]]) {
    const { point } = interpolateAt(gap, t);
    assert.equal([point.x, point.y, point.z].every(Number.isFinite), finite, `at ${t - T0}`);
  }
});

test('now index is the last sample not after now, 0 before the track', () => {
  const pts = track(T0, MIN, 4, (i) => ({ x: i, y: 0, z: 0 }));
  assert.deepEqual([T0 - 1, T0, T0 + MIN - 1, T0 + MIN, T0 + 99 * MIN].map((t) => nowIndex(pts, t)), [0, 0, 0, 1, 3]);
});

test('mean Moon stands at 218.3165 degrees at 2000-01-01 12:00 UTC and turns once a sidereal month', () => {
  const j2000 = Date.UTC(2000, 0, 1, 12);
  assert.ok(Math.abs(meanMoonAngle(j2000) * 180 / Math.PI - 218.3165) < 1e-9);
  const month = 27.321661 * 86400000;
  assert.ok(Math.abs((meanMoonAngle(j2000 + month) - meanMoonAngle(j2000)) - 2 * Math.PI) < 1e-9);
});

test('view frames on a 1000 by 600 canvas', () => {
  const near = track(T0, MIN, 2, (i) => ({ x: 100000 * i, y: 0, z: 0 }));
  const c = cislunarFrame(near, 1000, 600);
  assert.deepEqual([c.cx, c.cy], [350, 300]);
  // A track reaching 100,000 km is scaled as if it reached 420,000 km.
  assert.ok(Math.abs(c.s - 600 * 0.3825 / 420000) < 1e-15);
  const far = track(T0, MIN, 2, (i) => ({ x: 0, y: 0, z: 2e6 * i }));
  // Only the projected distance counts: z shows through the sine of the obliquity.
  assert.ok(Math.abs(cislunarFrame(far, 1000, 600).s - 600 * 0.3825 / (2e6 * 0.3977771559319137)) < 1e-15);
  const [x, y] = c.toScreen({ x: 1000, y: 1000, z: 0 });
  assert.ok(x > 350 && y < 300, 'right and up are positive');

  const g = genericFrame(track(T0, MIN, 2, (i) => ({ x: 3e8 * i, y: 4e8 * i, z: 9e9 })), 1000, 600);
  assert.deepEqual([g.cx, g.cy], [450, 300]);
  assert.ok(Math.abs(g.s - 600 * 0.38 / 5e8) < 1e-18, 'z is ignored');
  assert.equal(genericFrame(track(T0, MIN, 3, () => ({ x: 0, y: 0, z: 7 })), 1000, 600), null);
});

test('view frames of finite coordinates at any size place every sample on the canvas', () => {
  const MAX = Number.MAX_VALUE;
  const ordinary = (i) => ({ x: 1e8 * Math.cos(i), y: 1e8 * Math.sin(i), z: 1e7 });
  const huge = (first) => track(T0, MIN, 200, (i) => (i === 0 ? first : ordinary(i)));
  // [what, frame, track, the sample that reaches farthest, its distance from the centre in px]
  const cases = [
    ['generic, first x 1e308', genericFrame, huge({ x: 1e308, y: 0, z: 0 }), 0, 228],
    ['generic, one sample at 1e308', genericFrame, track(T0, MIN, 1, () => ({ x: 1e308, y: 1e308, z: 0 })), 0, 228],
    ['generic, x and y at the largest number', genericFrame, huge({ x: -MAX, y: MAX, z: MAX }), 0, 228],
    ['generic, subnormal', genericFrame, track(T0, MIN, 2, (i) => ({ x: 5e-324 * i, y: 0, z: 0 })), 1, 228],
    ['generic, tiny', genericFrame, track(T0, MIN, 2, (i) => ({ x: 3e-200 * i, y: 4e-200 * i, z: 0 })), 1, 228],
    ['cislunar, first x 1e308', cislunarFrame, huge({ x: 1e308, y: 0, z: 0 }), 0, 229.5],
    ['cislunar, y and z at the largest number', cislunarFrame, huge({ x: MAX, y: MAX, z: MAX }), 0, 229.5],
  ];
  for (const [what, frameOf, pts, far, reach] of cases) {
    const f = frameOf(pts, 1000, 600);
    assert.ok(f, what);
    const placed = pts.map((p) => f.toScreen(p));
    assert.ok(placed.every(([x, y]) => Number.isFinite(x) && Number.isFinite(y)), what);
    const dist = ([x, y]) => Math.hypot(x - f.cx, y - f.cy);
    assert.ok(Math.abs(dist(placed[far]) - reach) < 1e-6, `${what}: ${dist(placed[far])}`);
    assert.ok(placed.every((p) => dist(p) <= reach + 1e-6), what);
    assert.ok(f.s >= 0 && !Number.isNaN(f.s), what);
  }
  // Ordinary tracks keep their scale to the last bit.
  const pts = track(T0, MIN, 5, ordinary);
  assert.equal(genericFrame(pts, 1000, 600).s, 600 * 0.38 / Math.sqrt(Math.max(...pts.map((p) => p.x * p.x + p.y * p.y))));
  // Between samples whose difference overflows.
  const across = track(T0, MIN, 2, (i) => ({ x: i ? MAX : -MAX, y: 0, z: i ? 1e308 : -1e308 }));
  const { point } = interpolateAt(across, T0 + MIN / 2);
  assert.deepEqual([point.x, point.z], [0, 0]);
  assert.ok(Math.abs(interpolateAt(across, T0 + MIN / 4).point.x / (-MAX / 2) - 1) < 1e-15);
});

test('1 AU circle only between 20 px and 0.9 of the shorter side', () => {
  const au = 149597870;
  for (const [s, drawn] of [[100 / au, true], [20 / au, false], [20.5 / au, true], [540 / au, false], [539 / au, true]]) {
    assert.equal(auCircleRadius(s, 1000, 600) !== null, drawn, `rho ${s * au}`);
  }
});

test('star field: 300 stars from the seeded generator, the same at every generation', () => {
  const stars = generateStars(1000, 600);
  assert.equal(stars.length, 300);
  assert.equal(stars[0].x, 42 * 16807 / 2147483647 * 1000);
  assert.deepEqual(generateStars(1000, 600), stars);
  assert.ok(stars.every((s) => s.x >= 0 && s.x < 1000 && s.y >= 0 && s.y < 600 &&
    s.r >= 0.2 && s.r <= 1.4 && s.a >= 0.1 && s.a <= 0.6));
  // The fourth draw of the generator sets the first star's opacity.
  let state = 42;
  for (let i = 0; i < 4; i++) state = (state * 16807) % 2147483647;
  assert.equal(stars[0].a, state / 2147483647 * 0.5 + 0.1);
});

test('column decimation keeps first, lowest, highest and last of every run, in track order', () => {
  // A dense wiggly track: about 20 samples per column.
  const n = 20000;
  const xs = Float64Array.from({ length: n }, (_, i) => i / 20 + 0.01 * Math.sin(i));
  const ys = Float64Array.from({ length: n }, (_, i) => 300 + 200 * Math.sin(i / 700) + 5 * Math.sin(i * 1.7));
  const kept = decimateColumns(xs, ys, 0, n - 1, 1);
  assert.ok(kept.length < n / 4, `kept ${kept.length}`);
  assert.equal(kept[0], 0);
  assert.equal(kept.at(-1), n - 1);
  for (let k = 1; k < kept.length; k++) assert.ok(kept[k] > kept[k - 1]);
  const keptSet = new Set(kept);
  for (let start = 0; start < n;) {
    const col = Math.floor(xs[start]);
    let end = start;
    let lo = start;
    let hi = start;
    while (end + 1 < n && Math.floor(xs[end + 1]) === col) {
      end++;
      if (ys[end] < ys[lo]) lo = end;
      if (ys[end] > ys[hi]) hi = end;
    }
    for (const i of [start, lo, hi, end]) assert.ok(keptSet.has(i), `run ${start}-${end} keeps ${i}`);
    start = end + 1;
  }
  // Samples on distinct columns are all kept; a prefix ends on its own last sample.
  const sparse = Float64Array.from([0, 5, 10, 15]);
  assert.deepEqual(decimateColumns(sparse, sparse, 0, 3, 1), [0, 1, 2, 3]);
  assert.deepEqual(decimateColumns(xs, ys, 0, 10, 1).at(-1), 10);
  assert.deepEqual(decimateColumns(xs, ys, 0, 0, 1), [0]);
  assert.deepEqual(decimateColumns(sparse, sparse, 2, 3, 1), [2, 3]);
});

test('label candidates: preferred, then above before below, out to five line steps', () => {
  assert.deepEqual(candidateBaselines(100, 12), [100, 88, 112, 76, 124, 64, 136, 52, 148, 40, 160]);
});

test('label placement around earlier labels', () => {
  const F = 9;
  const L = 12;
  const c = 4;
  const same = { lx: 100, b0: 50, w: 40 };
  // Two labels at one place: the second goes one line step above.
  assert.deepEqual(placeLabels([same, same], F, L, c), [{ b: 50, moved: false }, { b: 38, moved: true }]);
  // When all eleven candidates collide the label keeps its preferred baseline.
  const twelve = placeLabels(Array(12).fill(same), F, L, c);
  assert.deepEqual(twelve.slice(0, 11).map((p) => p.b), [50, 38, 62, 26, 74, 14, 86, 2, 98, -10, 110]);
  assert.deepEqual(twelve[11], { b: 50, moved: false });
  // Boxes apart by more than the clearance, or by a whole line, do not collide.
  for (const other of [{ lx: 145, b0: 50, w: 40 }, { lx: 40, b0: 50, w: 55 }, { lx: 100, b0: 59, w: 40 }]) {
    assert.deepEqual(placeLabels([same, other], F, L, c)[1], { b: other.b0, moved: false }, JSON.stringify(other));
  }
  // Within the clearance they do.
  assert.equal(placeLabels([same, { lx: 143, b0: 50, w: 40 }], F, L, c)[1].moved, true);
});

test('milestone markers: only those not completed with a time inside the track', () => {
  const pts = track(T0, MIN, 11, (i) => ({ x: i * 10, y: 0, z: 0 }));
  const launch = T0 - 3600000;
  const m = mission({
    launch_date: new Date(launch).toISOString(),
    milestones: [
      { name: 'first', status: 'upcoming', date: '2026-04-01T00:00:00Z', met_seconds: null },
      { name: 'done', status: 'completed', date: '2026-04-01T00:05:00Z', met_seconds: null },
      { name: 'by met', status: 'in_progress', date: null, met_seconds: 3600 + 150 },
      { name: 'date wins', status: 'upcoming', date: '2026-04-01T00:07:00Z', met_seconds: 1 },
      { name: 'no time', status: 'upcoming', date: null, met_seconds: null },
      { name: 'before', status: 'upcoming', date: '2026-03-31T23:59:59Z', met_seconds: null },
      { name: 'after', status: 'upcoming', date: '2026-04-01T00:10:01Z', met_seconds: null },
      { name: 'last', status: 'upcoming', date: '2026-04-01T00:10:00Z', met_seconds: null },
      { name: 'bad date', status: 'upcoming', date: 'soon', met_seconds: null },
    ],
  });
  const places = milestonePlaces(m, pts, (p) => [p.x, p.y]);
  assert.deepEqual(places.map((p) => [p.name, p.px]), [['first', 0], ['by met', 25], ['date wins', 70], ['last', 100]]);
  assert.deepEqual(milestonePlaces(m, [], (p) => [p.x, p.y]), []);
  assert.deepEqual(milestonePlaces(null, pts, (p) => [p.x, p.y]), []);
});

test('thinning keeps every dropped sample within the tolerance of the line drawn', () => {
  const n = 3000;
  const xs = Float64Array.from({ length: n }, (_, i) => 400 + 300 * Math.cos(i / 300) + (i % 7 === 0 ? 0.1 : 0));
  const ys = Float64Array.from({ length: n }, (_, i) => 300 + 200 * Math.sin(i / 170));
  const all = Array.from({ length: n }, (_, i) => i);
  const kept = simplify(xs, ys, all, 0.25);
  assert.ok(kept.length < n / 10, `kept ${kept.length}`);
  assert.deepEqual([kept[0], kept.at(-1)], [0, n - 1]);
  const segDist = (px, py, a, b) => {
    const dx = xs[b] - xs[a];
    const dy = ys[b] - ys[a];
    const t = Math.max(0, Math.min(1, ((px - xs[a]) * dx + (py - ys[a]) * dy) / (dx * dx + dy * dy || 1)));
    return Math.hypot(px - xs[a] - t * dx, py - ys[a] - t * dy);
  };
  for (let k = 1; k < kept.length; k++) {
    for (let i = kept[k - 1] + 1; i < kept[k]; i++) {
      assert.ok(segDist(xs[i], ys[i], kept[k - 1], kept[k]) <= 0.25, `sample ${i}`);
    }
  }
  // A straight run keeps its ends; a track that doubles back keeps its turning point.
  const line = Float64Array.from([0, 1, 2, 3, 4]);
  assert.deepEqual(simplify(line, line, [0, 1, 2, 3, 4], 0.25), [0, 4]);
  const back = Float64Array.from([0, 10, 5]);
  assert.deepEqual(simplify(back, Float64Array.from([0, 0, 0]), [0, 1, 2], 0.25), [0, 1, 2]);
});

// Distance from (px, py) to the nearest segment of a recorded path's polylines.
function distanceToPath(ops, px, py) {
  let best = Infinity;
  for (let k = 1; k < ops.length; k++) {
    if (ops[k][0] !== 'lineTo') continue;
    const [, ax, ay] = ops[k - 1];
    const [, bx, by] = ops[k];
    const dx = bx - ax;
    const dy = by - ay;
    const len2 = dx * dx + dy * dy;
    const t = len2 > 0 ? Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / len2)) : 0;
    best = Math.min(best, Math.hypot(px - ax - t * dx, py - ay - t * dy));
  }
  return best;
}

test('no sample dropped from a drawn path lies more than a quarter device pixel from the line', () => {
  globalThis.Path2D = RecordingPath2D;
  const n = 20000;
  const tracks = [
    // A lunar loop, a spiral, a dense zigzag along a line, and a track that turns back.
    ['loop', (f) => [600 * Math.sin(2 * Math.PI * f) + 400, 300 * Math.sin(4 * Math.PI * f) + 300]],
    ['spiral', (f) => [500 + (100 + 300 * f) * Math.cos(12 * f), 300 + (100 + 300 * f) * Math.sin(12 * f)]],
    ['zigzag', (f) => [50 + 900 * f, 300 + 3 * Math.sin(f * 4000)]],
    ['back', (f) => [100 + 800 * Math.sin(Math.PI * f), 300 + 50 * f]],
  ];
  for (const [name, fn] of tracks) {
    const pts = Array.from({ length: n }, (_, i) => {
      const [x, y] = fn(i / (n - 1));
      return { x, y, z: 0 };
    });
    const shape = new TrackShape(pts, (p) => [p.x, p.y]);
    for (const zoom of [1, 3.7]) {
      const view = { zoom, panX: 500 - 500 * zoom, panY: 300 - 300 * zoom };
      const ops = shape.path(n - 1, view, 1000, 600, 4).ops;
      assert.ok(ops.length < n / 4, `${name}: ${ops.length} vertices`);
      let worst = 0;
      for (let i = 0; i < n; i++) {
        const x = view.panX + zoom * pts[i].x;
        const y = view.panY + zoom * pts[i].y;
        if (x < 0 || x > 1000 || y < 0 || y > 600) continue;
        worst = Math.max(worst, distanceToPath(ops, x, y));
      }
      assert.ok(worst <= 0.25, `${name} at zoom ${zoom}: a dropped sample ${worst.toFixed(3)} px from the line`);
    }
  }
});

test('a path breaks at a sample without a position and leaves out what cannot reach the canvas', () => {
  globalThis.Path2D = RecordingPath2D;
  const pts = [[0, 0], [100, 0], [null, null], [300, 0], [400, 30], [5000, 0], [6000, 0], [6000, 100], [500, 100]]
    .map(([x, y]) => ({ x, y, z: 0 }));
  const shape = new TrackShape(pts, (p) => [p.x, p.y + 50]);
  const ops = shape.path(pts.length - 1, { zoom: 1, panX: 0, panY: 0 }, 1000, 600, 4).ops;
  assert.deepEqual(ops.map((o) => o[0]), ['moveTo', 'lineTo', 'moveTo', 'lineTo', 'lineTo', 'moveTo', 'lineTo']);
  assert.deepEqual(ops.map((o) => o[1]), [0, 100, 300, 400, 5000, 6000, 500]);
  // A prefix ends at its own last sample.
  assert.deepEqual(shape.path(4, { zoom: 1, panX: 0, panY: 0 }, 1000, 600, 4).ops.at(-1), ['lineTo', 400, 80]);
});
