// The unchanged part of the scene, kept in canvases of the view's size and copied into each
// frame. A frame repaints only the boxes of the craft in the last frame and in this one, the
// Moon's when it has moved (its place is on a grid of 1/32 pixel) or a repainted box meets it,
// and each part of the overlay when its texts change or a repainted box meets it; after any
// change of what the kept layers show, or when the boxes cover most of the canvas, the whole
// canvas; nothing at all when neither the craft nor anything else changed. The web view repaints
// the bounds of all a frame draws, so whatever a frame need not draw is left alone.
//
// `scene` holds everything below the craft but the Moon. When the Moon is drawn, it lies under
// the milestones: `below` holds the scene without them, copied into the Moon's box, and the
// milestones are drawn again over the Moon there.

const MAX_BOXES = 8;
// Boxes covering more than this share of the canvas: the frame is drawn whole, which costs less
// than copying them.
const WHOLE_SHARE = 0.5;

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

// Something drawn over the layers that need not be drawn at every frame (the Moon, a part of the
// overlay): its boxes as last drawn and in this frame, and whether it changed since it was last
// drawn. It is drawn again when it changed or a repainted box meets it.
class Piece {
  last = new Boxes();
  now = new Boxes();
  changed = false;
  shown = false;
  // Its boxes are among this frame's repainted ones.
  added = false;

  // Its box in this frame (null: not shown).
  place(box, changed, W, H) {
    this.now.clear();
    this.shown = box !== null;
    if (box) this.now.add(box[0], box[1], box[2], box[3], W, H);
    this.changed = changed;
  }

  meets(boxes) {
    return boxes.meets(this.last) || boxes.meets(this.now);
  }

  drawn() {
    const swap = this.last;
    this.last = this.now;
    this.now = swap;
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
  // The Moon and where it was last drawn; the overlay's upper left column and its footer, with
  // their texts as last drawn.
  #moon = new Piece();
  #moonX = NaN;
  #moonY = NaN;
  #pendingX = NaN;
  #pendingY = NaN;
  #parts = [new Piece(), new Piece()];
  #partKeys = [null, null];
  #pendingKeys = [null, null];
  #pieces = [this.#moon, ...this.#parts];
  #due = [false, false, false];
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

  // Boxes of the craft this frame, before `compose`.
  beginFrame() {
    this.#now.clear();
  }

  addBox(box, W, H) {
    this.#now.add(box[0], box[1], box[2], box[3], W, H);
  }

  // The craft of this frame: its glow and its place in device pixels, compared with the last
  // frame's. A frame in which neither the craft nor anything else changed draws nothing.
  setCraft(glow, x, y) {
    this.#craftChanged = glow !== this.#craftGlow || x !== this.#craftX || y !== this.#craftY;
    this.#craftGlow = glow;
    this.#craftX = x;
    this.#craftY = y;
  }

  #craftChanged = true;
  #craftGlow = NaN;
  #craftX = NaN;
  #craftY = NaN;

  // The Moon of this frame: its box and its place in device pixels (box null: no Moon), drawn
  // again when the place changes.
  setMoon(box, x, y, W, H) {
    const moved = x !== this.#moonX || y !== this.#moonY;
    this.#moon.place(box, box ? moved : this.#moon.last.n > 0, W, H);
    this.#pendingX = x;
    this.#pendingY = y;
  }

  // Part i of the overlay (0: upper left, 1: footer) in this frame: its key, compared by
  // identity (null: not shown), and its box.
  setPart(i, key, box, W, H) {
    this.#pendingKeys[i] = key;
    this.#parts[i].place(key === null ? null : box, key !== this.#partKeys[i], W, H);
  }

  // One frame on ctx (W by H): the layers updated for their key, then copied whole or in the
  // boxes, and what is due drawn over them. `d` holds the drawing steps: `below`, the scene
  // under the milestones; `marks`, the milestones (null: the scene has no Moon between them);
  // `moon`, the Moon, with the milestones over it by `marksIn` (given the box) when
  // `marksOverMoon`; `craft`; `parts[i]`, each part of the overlay; and `whole`, the whole frame
  // drawn without the layers.
  compose(ctx, W, H, key, d) {
    let whole = !this.#shown;
    if (d.marks) {
      if (this.#below.update(W, H, key, d.below)) whole = true;
      this.#drawBelow = d.below;
      this.#drawMarks = d.marks;
      if (this.#scene.update(W, H, key, this.#sceneWithMarks)) whole = true;
    } else if (this.#scene.update(W, H, key, d.below)) {
      whole = true;
    }
    const pieces = this.#pieces;
    if (!whole && !this.#craftChanged && !this.#anyChanged()) return;
    const boxes = this.#repaint;
    boxes.clear();
    boxes.addAll(this.#last, W, H);
    boxes.addAll(this.#now, W, H);
    const due = this.#due;
    for (let i = 0; i < pieces.length; i++) due[i] = whole || pieces[i].changed;
    // A piece that a repainted box meets is drawn too, and its boxes repainted in turn.
    for (let grown = true; grown;) {
      grown = false;
      for (let i = 0; i < pieces.length; i++) {
        if (!due[i] && pieces[i].meets(boxes)) due[i] = true;
        else if (!due[i] || pieces[i].added) continue;
        boxes.addAll(pieces[i].last, W, H);
        boxes.addAll(pieces[i].now, W, H);
        pieces[i].added = true;
        grown = true;
      }
    }
    boxes.disjoint();
    // Boxes over most of the canvas (a craft zoomed past its edges): the frame is drawn whole,
    // which costs less than copying the layer.
    const drawnWhole = !whole && boxes.area() > WHOLE_SHARE * W * H;
    if (drawnWhole) {
      due.fill(true);
      d.whole(ctx);
    } else {
      if (whole) {
        boxes.clear();
        boxes.add(0, 0, W, H, W, H);
      }
      copyBoxes(ctx, this.#scene, boxes);
      this.#drawOver(ctx, d, due);
    }
    const moon = this.#moon;
    if (due[0]) {
      this.#moonX = moon.shown ? this.#pendingX : NaN;
      this.#moonY = moon.shown ? this.#pendingY : NaN;
      moon.drawn();
    }
    for (let i = 0; i < this.#parts.length; i++) {
      if (!due[i + 1]) continue;
      this.#partKeys[i] = this.#pendingKeys[i];
      this.#parts[i].drawn();
    }
    for (let i = 0; i < pieces.length; i++) pieces[i].added = false;
    const swap = this.#last;
    this.#last = this.#now;
    this.#now = swap;
    this.#shown = true;
  }

  #anyChanged() {
    const pieces = this.#pieces;
    for (let i = 0; i < pieces.length; i++) if (pieces[i].changed) return true;
    return false;
  }

  // The Moon, the craft and the overlay's parts over the copied layer, those that are due.
  #drawOver(ctx, d, due) {
    const moon = this.#moon;
    if (due[0] && moon.shown) {
      const lift = d.marks && d.marksOverMoon && moon.now.n > 0;
      if (lift) copyBoxes(ctx, this.#below, moon.now);
      d.moon(ctx);
      if (lift) d.marksIn(ctx, moon.now.v);
    }
    d.craft(ctx);
    for (let i = 0; i < this.#parts.length; i++) {
      if (due[i + 1] && this.#parts[i].shown) d.parts[i](ctx);
    }
  }
}
