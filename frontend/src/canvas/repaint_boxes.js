// The boxes a frame repaints, in whole device pixels.
import { overlaps } from './bounds.js';

const MAX_BOXES = 8;

// Boxes as flat [x0, y0, x1, y1, ...] in whole device pixels, clipped to the canvas; past eight
// of them, merged into one.
export class Boxes {
  constructor() {
    this.v = new Float64Array(4 * MAX_BOXES);
    this.n = 0;
  }

  clear() {
    this.n = 0;
  }

  add(x0, y0, x1, y1, W, H) {
    if (!overlaps(x0, y0, x1, y1, 0, 0, W, H)) return;
    if (this.n === MAX_BOXES) this.#mergeAll();
    const v = this.v;
    let k = 4 * this.n++;
    v[k++] = Math.max(0, Math.floor(x0));
    v[k++] = Math.max(0, Math.floor(y0));
    v[k++] = Math.min(W, Math.ceil(x1));
    v[k] = Math.min(H, Math.ceil(y1));
  }

  // Whether any box meets any of `other`'s.
  meets(other) {
    const a = this.v;
    const b = other.v;
    for (let i = 0; i < this.n; i++) {
      for (let j = 0; j < other.n; j++) {
        const p = 4 * i;
        const q = 4 * j;
        if (overlaps(a[p], a[p + 1], a[p + 2], a[p + 3], b[q], b[q + 1], b[q + 2], b[q + 3])) return true;
      }
    }
    return false;
  }

  area() {
    let sum = 0;
    for (let i = 0; i < this.n; i++) {
      const k = 4 * i;
      sum += (this.v[k + 2] - this.v[k]) * (this.v[k + 3] - this.v[k + 1]);
    }
    return sum;
  }

  addAll(other, W, H) {
    for (let i = 0; i < other.n; i++) {
      const k = 4 * i;
      this.add(other.v[k], other.v[k + 1], other.v[k + 2], other.v[k + 3], W, H);
    }
  }

  // Merges boxes that overlap into their bounding box until none do, so no pixel is copied
  // twice.
  disjoint() {
    const v = this.v;
    for (let merged = true; merged;) {
      merged = false;
      for (let i = 0; i < this.n && !merged; i++) {
        for (let j = i + 1; j < this.n && !merged; j++) {
          const a = 4 * i;
          const b = 4 * j;
          if (overlaps(v[a], v[a + 1], v[a + 2], v[a + 3], v[b], v[b + 1], v[b + 2], v[b + 3])) {
            v[a] = Math.min(v[a], v[b]);
            v[a + 1] = Math.min(v[a + 1], v[b + 1]);
            v[a + 2] = Math.max(v[a + 2], v[b + 2]);
            v[a + 3] = Math.max(v[a + 3], v[b + 3]);
            v.copyWithin(b, 4 * (this.n - 1), 4 * this.n);
            this.n--;
            merged = true;
          }
        }
      }
    }
  }

  #mergeAll() {
    const v = this.v;
    for (let i = 1; i < this.n; i++) {
      v[0] = Math.min(v[0], v[4 * i]);
      v[1] = Math.min(v[1], v[4 * i + 1]);
      v[2] = Math.max(v[2], v[4 * i + 2]);
      v[3] = Math.max(v[3], v[4 * i + 3]);
    }
    this.n = 1;
  }

}
