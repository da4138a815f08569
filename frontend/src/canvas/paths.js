// Polylines of a track, built once as Path2D objects and reused from frame to frame.
//
// Consecutive samples that fall on one pixel column are drawn through four of them only (the
// first, the lowest, the highest and the last, in track order), so the cost of a frame follows
// the width of the canvas rather than the length of the track. What remains is thinned to the
// samples that bend the line by more than a quarter of a pixel: a smooth arc needs a vertex only
// every ten pixels or so, and the line drawn passes within that quarter pixel of every sample
// the column pass kept.

// Indices of samples 0..end to draw, for columns of the given width in scene units.
export function decimateColumns(xs, ys, end, colWidth) {
  const kept = [];
  if (end < 0) return kept;
  let col = Math.floor(xs[0] / colWidth);
  let first = 0;
  let lo = 0;
  let hi = 0;
  let last = 0;
  const flush = () => {
    kept.push(first);
    const a = lo < hi ? lo : hi;
    const b = lo < hi ? hi : lo;
    if (a !== first && a !== last) kept.push(a);
    if (b !== a && b !== first && b !== last) kept.push(b);
    if (last !== first) kept.push(last);
  };
  for (let i = 1; i <= end; i++) {
    const c = Math.floor(xs[i] / colWidth);
    if (c === col) {
      last = i;
      if (ys[i] < ys[lo]) lo = i;
      if (ys[i] > ys[hi]) hi = i;
    } else {
      flush();
      col = c;
      first = lo = hi = last = i;
    }
  }
  flush();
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
      if (d > worstD || Number.isNaN(d)) {
        worstD = d;
        worst = k;
        if (Number.isNaN(d)) break;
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

// Column width in scene units for a zoom: the largest power of two not wider than one device
// pixel, so a path serves every zoom up to the next power of two.
export function zoomLevel(zoom) {
  if (!(zoom > 0) || !Number.isFinite(zoom)) return 0;
  return Math.min(60, Math.max(-60, Math.ceil(Math.log2(zoom) - 1e-9)));
}

function polyline(xs, ys, indices) {
  const path = new Path2D();
  if (indices.length === 0) return path;
  path.moveTo(xs[indices[0]], ys[indices[0]]);
  for (let k = 1; k < indices.length; k++) path.lineTo(xs[indices[k]], ys[indices[k]]);
  return path;
}

// A track laid out in scene coordinates, with its whole and travelled polylines cached per zoom
// level (the travelled one also per end index).
export class TrackShape {
  constructor(points, toScene) {
    const n = points.length;
    this.xs = new Float64Array(n);
    this.ys = new Float64Array(n);
    for (let i = 0; i < n; i++) {
      const [x, y] = toScene(points[i]);
      this.xs[i] = x;
      this.ys[i] = y;
    }
    this.level = null;
    this.whole = null;
    this.prefixEnd = -1;
    this.prefix = null;
  }

  #setLevel(zoom) {
    const level = zoomLevel(zoom);
    if (level !== this.level) {
      this.level = level;
      this.whole = null;
      this.prefix = null;
      this.prefixEnd = -1;
    }
    return 2 ** -level;
  }

  #build(end, w) {
    const kept = decimateColumns(this.xs, this.ys, end, w);
    return polyline(this.xs, this.ys, simplify(this.xs, this.ys, kept, w / 4));
  }

  wholePath(zoom) {
    const w = this.#setLevel(zoom);
    if (!this.whole) this.whole = this.#build(this.xs.length - 1, w);
    return this.whole;
  }

  // Samples 0..end inclusive.
  prefixPath(end, zoom) {
    const w = this.#setLevel(zoom);
    if (!this.prefix || this.prefixEnd !== end) {
      this.prefix = this.#build(end, w);
      this.prefixEnd = end;
    }
    return this.prefix;
  }
}
