// The unchanged part of the scene, kept in canvases of the view's size and copied into each
// frame. A frame repaints only the boxes of what moves (the craft, the Moon) in the last frame
// and in this one, and the overlay's boxes when its texts change or a repainted box meets them;
// after any change of what the kept layers show, the whole canvas. The web view repaints the
// bounds of all a frame draws, so an overlay drawn at every frame would cost the whole canvas.
//
// `scene` holds everything below the craft but the Moon. When the Moon is drawn, it lies under
// the milestones: `below` holds the scene without them, copied into the Moon's box, and the
// milestones are drawn again over the Moon there.

const MAX_BOXES = 8;

class Layer {
  constructor() {
    this.canvas = null;
    this.ctx = null;
    this.key = null;
  }

  // Draws the layer anew when its key differs from the one it was drawn for; true then.
  update(W, H, key, draw) {
    if (key === this.key && this.canvas && this.canvas.width === W && this.canvas.height === H) return false;
    if (!this.canvas) {
      this.canvas = document.createElement('canvas');
      this.ctx = this.canvas.getContext('2d');
    }
    if (this.canvas.width !== W || this.canvas.height !== H) {
      this.canvas.width = W;
      this.canvas.height = H;
    } else {
      this.ctx.clearRect(0, 0, W, H);
    }
    draw(this.ctx);
    this.key = key;
    return true;
  }

}

// Boxes as flat [x0, y0, x1, y1, ...] in whole device pixels, clipped to the canvas; past eight
// of them, merged into one.
class Boxes {
  constructor() {
    this.v = new Float64Array(4 * MAX_BOXES);
    this.n = 0;
  }

  clear() {
    this.n = 0;
  }

  add(x0, y0, x1, y1, W, H) {
    if (!(x1 > 0 && y1 > 0 && x0 < W && y0 < H)) return;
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
        if (a[p] < b[q + 2] && b[q] < a[p + 2] && a[p + 1] < b[q + 3] && b[q + 1] < a[p + 3]) return true;
      }
    }
    return false;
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
          if (v[a] < v[b + 2] && v[b] < v[a + 2] && v[a + 1] < v[b + 3] && v[b + 1] < v[a + 3]) {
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

// Puts the layer's pixels in place of the canvas's in each box. Only the box is copied: a
// whole-canvas copy under a clip marks the whole canvas as changed, and the web view then
// repaints all of it.
function copyBoxes(ctx, layer, boxes) {
  const v = boxes.v;
  for (let i = 0; i < boxes.n; i++) {
    const k = 4 * i;
    const x = v[k];
    const y = v[k + 1];
    const w = v[k + 2] - x;
    const h = v[k + 3] - y;
    if (w <= 0 || h <= 0) continue;
    ctx.clearRect(x, y, w, h);
    ctx.drawImage(layer.canvas, x, y, w, h, x, y, w, h);
  }
}

export class KeptLayers {
  #scene = new Layer();
  #below = new Layer();
  // Whether the canvas shows the last composed frame, so that boxes suffice.
  #shown = false;
  #last = new Boxes();
  #now = new Boxes();
  #repaint = new Boxes();
  #moon = new Boxes();
  // The overlay's boxes as last drawn and in this frame, its texts last drawn and in this frame.
  #overlayLast = new Boxes();
  #overlayNow = new Boxes();
  #overlayText = null;
  #pendingText = null;
  #drawBelow = null;
  #drawMarks = null;
  // Drawn anew rather than copied from `below`: chromium rounds the milestones' glows a few
  // levels differently over a copied picture than over the drawn one.
  #sceneWithMarks = (c) => {
    this.#drawBelow(c);
    this.#drawMarks(c);
  };

  // The canvas was drawn by other means (placeholder, whole draw, resize).
  invalidate() {
    this.#shown = false;
  }

  // Boxes of what this frame draws anew, before `compose`.
  beginFrame() {
    this.#now.clear();
  }

  addBox(box, W, H) {
    this.#now.add(box[0], box[1], box[2], box[3], W, H);
  }

  // The overlay of this frame: its texts (compared by identity) and their boxes.
  setOverlay(text, boxes, W, H) {
    this.#overlayNow.clear();
    this.#pendingText = text;
    if (text) for (const box of boxes) this.#overlayNow.add(box[0], box[1], box[2], box[3], W, H);
  }

  // One frame on ctx (W by H): the layers updated for their key, then copied whole or in the
  // boxes, and the moving parts drawn. `drawBelow` draws the scene under the milestones and
  // `drawMarks` the milestones (null: the scene has no Moon between them); `moonBox` the box of
  // the Moon when there is one, drawn by `drawMoon`, with the milestones over it by
  // `drawMarksIn` when `marksOverMoon`; `drawCraft` the craft and `drawOverlay` the overlay,
  // when it is due.
  compose(ctx, W, H, key, drawBelow, drawMarks, moonBox, marksOverMoon, drawMoon, drawMarksIn, drawCraft,
    drawOverlay) {
    let whole = !this.#shown;
    if (drawMarks) {
      if (this.#below.update(W, H, key, drawBelow)) whole = true;
      this.#drawBelow = drawBelow;
      this.#drawMarks = drawMarks;
      if (this.#scene.update(W, H, key, this.#sceneWithMarks)) whole = true;
    } else if (this.#scene.update(W, H, key, drawBelow)) {
      whole = true;
    }
    const boxes = this.#repaint;
    boxes.clear();
    let overlayDue = whole;
    if (whole) {
      boxes.add(0, 0, W, H, W, H);
    } else {
      boxes.addAll(this.#last, W, H);
      boxes.addAll(this.#now, W, H);
      overlayDue = this.#pendingText !== this.#overlayText ||
        boxes.meets(this.#overlayLast) || boxes.meets(this.#overlayNow);
      if (overlayDue) {
        boxes.addAll(this.#overlayLast, W, H);
        boxes.addAll(this.#overlayNow, W, H);
      }
    }
    boxes.disjoint();
    copyBoxes(ctx, this.#scene, boxes);
    if (moonBox) {
      const moon = this.#moon;
      moon.clear();
      moon.add(moonBox[0], moonBox[1], moonBox[2], moonBox[3], W, H);
      const lift = drawMarks && marksOverMoon;
      if (moon.n > 0) {
        if (lift) copyBoxes(ctx, this.#below, moon);
        drawMoon(ctx);
        if (lift) drawMarksIn(ctx, moon.v);
      }
    }
    drawCraft(ctx);
    if (overlayDue) {
      if (this.#pendingText) drawOverlay(ctx);
      this.#overlayText = this.#pendingText;
      const swapOverlay = this.#overlayLast;
      this.#overlayLast = this.#overlayNow;
      this.#overlayNow = swapOverlay;
    }
    const swap = this.#last;
    this.#last = this.#now;
    this.#now = swap;
    this.#shown = true;
  }
}
