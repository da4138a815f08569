// The unchanged part of the scene, kept in canvases of the view's size and copied into each
// frame. A frame repaints only the boxes of what moves (the craft, the Moon, the overlay) in
// the last frame and in this one; after any change of what the kept layers show, the whole
// canvas.
//
// Layers, bottom to top: `under` (everything below the Moon, or below the craft), the Moon
// drawn anew, `over` (what lies between the Moon and the craft), then the craft and the overlay
// drawn anew.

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

  release() {
    if (this.canvas) {
      this.canvas.width = 0;
      this.canvas.height = 0;
    }
    this.canvas = null;
    this.ctx = null;
    this.key = null;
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

  addAll(other, W, H) {
    for (let i = 0; i < other.n; i++) {
      const k = 4 * i;
      this.add(other.v[k], other.v[k + 1], other.v[k + 2], other.v[k + 3], W, H);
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

// Copies the layer into the union of the boxes (a clip, so overlaps are copied once and the
// copy is the plain whole-canvas one), over what is there or in place of it.
function copyBoxes(ctx, layer, boxes, replace) {
  const v = boxes.v;
  ctx.save();
  ctx.beginPath();
  for (let i = 0; i < boxes.n; i++) {
    const k = 4 * i;
    ctx.rect(v[k], v[k + 1], v[k + 2] - v[k], v[k + 3] - v[k + 1]);
  }
  ctx.clip();
  if (replace) ctx.clearRect(0, 0, layer.canvas.width, layer.canvas.height);
  ctx.drawImage(layer.canvas, 0, 0);
  ctx.restore();
}

export class KeptLayers {
  #under = new Layer();
  #over = new Layer();
  // Whether the canvas shows the last composed frame, so that boxes suffice.
  #shown = false;
  #last = new Boxes();
  #now = new Boxes();
  #repaint = new Boxes();

  // The canvas was drawn by other means (placeholder, whole draw, resize).
  invalidate() {
    this.#shown = false;
  }

  release() {
    this.#under.release();
    this.#over.release();
    this.#shown = false;
  }

  // Boxes of what this frame draws anew, before `compose`.
  beginFrame() {
    this.#now.clear();
  }

  addBox(box, W, H) {
    this.#now.add(box[0], box[1], box[2], box[3], W, H);
  }

  // One frame on ctx (W by H): the layers updated for their keys (overKey null: no over layer),
  // then copied whole or in the boxes, with the moving parts drawn between and over them.
  compose(ctx, W, H, underKey, drawUnder, overKey, drawOver, drawMiddle, drawTop) {
    let whole = !this.#shown;
    if (this.#under.update(W, H, underKey, drawUnder)) whole = true;
    if (overKey !== null && this.#over.update(W, H, overKey, drawOver)) whole = true;
    const boxes = this.#repaint;
    boxes.clear();
    if (whole) {
      boxes.add(0, 0, W, H, W, H);
    } else {
      boxes.addAll(this.#last, W, H);
      boxes.addAll(this.#now, W, H);
    }
    if (boxes.n > 0) copyBoxes(ctx, this.#under, boxes, true);
    drawMiddle(ctx);
    if (overKey !== null && boxes.n > 0) copyBoxes(ctx, this.#over, boxes, false);
    drawTop(ctx);
    const swap = this.#last;
    this.#last = this.#now;
    this.#now = swap;
    this.#shown = true;
  }
}
