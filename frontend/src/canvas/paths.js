// Polylines of a track in device pixels, built as Path2D objects when the view changes and
// reused from frame to frame.
//
// Only the segments that can touch the canvas are kept; the path breaks where a segment lies
// outside it or a sample has no position. Each run that remains is reduced in two passes whose
// errors add up to at most a quarter of a device pixel: consecutive samples on one column an
// eighth of a pixel wide are drawn through four of them only (the first, the lowest, the
// highest and the last, in track order), which leaves every dropped sample within a column
// width of the segment from the lowest to the highest; then the samples that bend the line by
// less than an eighth of a pixel are dropped. So the cost of a frame follows the size of the
// canvas rather than the length of the track.

import { hasPosition } from '../track_points.js';
import { segmentNear } from './bounds.js';

// Column width and thinning tolerance, device pixels.
export const COLUMN_PX = 1 / 8;
export const THIN_PX = 1 / 8;

// Pushes a column's first, lowest, highest and last sample, in track order, each once.
function pushColumn(kept, first, lo, hi, last) {
  kept.push(first);
  const a = lo < hi ? lo : hi;
  const b = lo < hi ? hi : lo;
  if (a !== first && a !== last) kept.push(a);
  if (b !== a && b !== first && b !== last) kept.push(b);
  if (last !== first) kept.push(last);
}

// Indices of samples from..to (inclusive) to draw, for columns of the given width.
export function decimateColumns(xs, ys, from, to, colWidth) {
  const kept = [];
  if (to < from) return kept;
  let col = Math.floor(xs[from] / colWidth);
  let first = from;
  let lo = from;
  let hi = from;
  let last = from;
  for (let i = from + 1; i <= to; i++) {
    const c = Math.floor(xs[i] / colWidth);
    if (c === col) {
      last = i;
      if (ys[i] < ys[lo]) lo = i;
      if (ys[i] > ys[hi]) hi = i;
    } else {
      pushColumn(kept, first, lo, hi, last);
      col = c;
      first = lo = hi = last = i;
    }
  }
  pushColumn(kept, first, lo, hi, last);
  return kept;
}

// Subsequence of indices whose polyline passes within tol of every dropped one
// (Douglas-Peucker, iterative).
export function simplify(xs, ys, indices, tol) {
  const n = indices.length;
  if (n <= 2) return indices;
  const keep = new Uint8Array(n);
  keep[0] = 1;
  keep[n - 1] = 1;
  const tol2 = tol * tol;
  const stack = [0, n - 1];
  while (stack.length) {
    const b = stack.pop();
    const a = stack.pop();
    if (b - a < 2) continue;
    const ax = xs[indices[a]];
    const ay = ys[indices[a]];
    const dx = xs[indices[b]] - ax;
    const dy = ys[indices[b]] - ay;
    const len2 = dx * dx + dy * dy;
    let worst = -1;
    let worstD = tol2;
    for (let k = a + 1; k < b; k++) {
      const px = xs[indices[k]] - ax;
      const py = ys[indices[k]] - ay;
      // Distance to the segment a-b, not to its line, so a track that doubles back is kept.
      let t = len2 > 0 ? (px * dx + py * dy) / len2 : 0;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const ex = px - t * dx;
      const ey = py - t * dy;
      const d = ex * ex + ey * ey;
      if (d > worstD) {
        worstD = d;
        worst = k;
      }
    }
    if (worst >= 0) {
      keep[worst] = 1;
      stack.push(a, worst, worst, b);
    }
  }
  const out = [];
  for (let k = 0; k < n; k++) if (keep[k]) out.push(indices[k]);
  return out;
}

// Runs [from, to] of samples 0..end whose consecutive segments all come within `margin` device
// pixels of the W by H canvas. A lone sample makes no run.
export function visibleRuns(xs, ys, end, W, H, margin) {
  const runs = [];
  const x0 = -margin;
  const y0 = -margin;
  const x1 = W + margin;
  const y1 = H + margin;
  let from = -1;
  for (let i = 1; i <= end; i++) {
    if (segmentNear(xs[i - 1], ys[i - 1], xs[i], ys[i], x0, y0, x1, y1)) {
      if (from < 0) from = i - 1;
    } else if (from >= 0) {
      runs.push(from, i - 1);
      from = -1;
    }
  }
  if (from >= 0) runs.push(from, end);
  return runs;
}

// A track laid out in scene coordinates (NaN where a sample has no position).
export class TrackShape {
  constructor(points, toScene) {
    const n = points.length;
    this.xs = new Float64Array(n);
    this.ys = new Float64Array(n);
    for (let i = 0; i < n; i++) {
      if (hasPosition(points[i])) {
        const [x, y] = toScene(points[i]);
        this.xs[i] = x;
        this.ys[i] = y;
      } else {
        this.xs[i] = NaN;
        this.ys[i] = NaN;
      }
    }
    // Device positions under the last view transform, laid out on demand; `laidFor` is the
    // view key they were laid out for.
    this.dx = new Float64Array(n);
    this.dy = new Float64Array(n);
    this.laidFor = NaN;
  }

  // Laid out again unless the view carries the key they were laid out for.
  #layout({ zoom, panX, panY, viewKey }) {
    if (viewKey !== undefined && viewKey === this.laidFor) return;
    this.laidFor = viewKey;
    const { xs, ys, dx, dy } = this;
    for (let i = 0; i < xs.length; i++) {
      dx[i] = panX + zoom * xs[i];
      dy[i] = panY + zoom * ys[i];
    }
  }

  // Samples 0..end under the view transform, as a device-pixel path for a W by H canvas.
  // `margin` covers the stroke's reach beyond its centre line.
  path(end, view, W, H, margin) {
    this.#layout(view);
    const { dx, dy } = this;
    const path = new Path2D();
    const runs = visibleRuns(dx, dy, Math.min(end, dx.length - 1), W, H, margin);
    for (let r = 0; r < runs.length; r += 2) {
      const kept = simplify(dx, dy, decimateColumns(dx, dy, runs[r], runs[r + 1], COLUMN_PX), THIN_PX);
      path.moveTo(dx[kept[0]], dy[kept[0]]);
      for (let k = 1; k < kept.length; k++) path.lineTo(dx[kept[k]], dy[kept[k]]);
    }
    return path;
  }
}
