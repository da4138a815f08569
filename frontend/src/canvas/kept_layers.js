// The unchanged part of the scene, kept in canvases of the view's size and copied into each
// frame. A frame repaints only the boxes of the craft in the last frame and in this one, and of
// each other piece (the Moon, the parts of the overlay) when what it shows changed or a
// repainted box meets it; after any change of what the kept layers show, or when the boxes
// cover most of the canvas, the whole canvas; nothing at all when no piece changed. The web
// view repaints the bounds of all a frame draws, so whatever a frame need not draw is left
// alone.
//
// `scene` holds everything below the pieces. When a piece lies under the milestones (the Moon),
// `below` holds the scene without them, copied into the piece's box, and the milestones are
// drawn again over it there.

import { Boxes } from './repaint_boxes.js';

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

// Something drawn over the kept layers, given to `compose` in the order it is drawn in. Each
// frame the view shows it with its box (null: not shown) and a key of what it shows; it is
// drawn again when the key differs from the one it was last drawn with, or a repainted box
// meets it. A piece made `always` (the craft) is drawn at each frame that draws anything, and
// its boxes are always repainted. `lift`, when set for the frame, draws the milestones again in
// the piece's box: the piece then goes over the scene without them.
export class Piece {
  box = null;
  key = NaN;
  lift = null;
  last = new Boxes();
  now = new Boxes();
  changed = false;
  // Its boxes are among this frame's repainted ones.
  added = false;
  due = false;
  #drawnKey = NaN;

  constructor(draw, { always = false } = {}) {
    this.draw = draw;
    this.always = always;
  }

  get shown() {
    return this.box !== null;
  }

  // Its box and key in this frame, clipped to the W by H canvas.
  show(box, key, W, H) {
    this.box = box;
    this.key = key;
    this.now.clear();
    if (box) this.now.add(box[0], box[1], box[2], box[3], W, H);
    this.changed = box ? key !== this.#drawnKey : this.last.n > 0;
  }

  meets(boxes) {
    return boxes.meets(this.last) || boxes.meets(this.now);
  }

  drawn() {
    this.#drawnKey = this.shown ? this.key : NaN;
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
  #repaint = new Boxes();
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

  // One frame on ctx: the layers updated for the frame's key, then copied whole or in the
  // boxes, and the pieces that are due drawn over them. `frame` holds W, H, key, the pieces (in
  // drawing order) and the drawing steps: `below`, the scene under the milestones; `marks`, the
  // milestones (null: no piece goes between them and the rest of the scene); `whole`, the whole
  // frame drawn without the layers. A frame in which no piece changed draws nothing.
  compose(ctx, frame) {
    const { W, H, key, pieces } = frame;
    let whole = !this.#shown;
    if (frame.marks) {
      if (this.#below.update(W, H, key, frame.below)) whole = true;
      this.#drawBelow = frame.below;
      this.#drawMarks = frame.marks;
      if (this.#scene.update(W, H, key, this.#sceneWithMarks)) whole = true;
    } else if (this.#scene.update(W, H, key, frame.below)) {
      whole = true;
    }
    if (!whole && !anyChanged(pieces)) return;
    const boxes = this.#repaint;
    boxes.clear();
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      p.due = whole || p.always || p.changed;
      if (!p.always) continue;
      boxes.addAll(p.last, W, H);
      boxes.addAll(p.now, W, H);
      p.added = true;
    }
    // A piece that a repainted box meets is drawn too, and its boxes repainted in turn.
    for (let grown = true; grown;) {
      grown = false;
      for (let i = 0; i < pieces.length; i++) {
        const p = pieces[i];
        if (!p.due && p.meets(boxes)) p.due = true;
        else if (!p.due || p.added) continue;
        boxes.addAll(p.last, W, H);
        boxes.addAll(p.now, W, H);
        p.added = true;
        grown = true;
      }
    }
    boxes.disjoint();
    // Boxes over most of the canvas (a craft zoomed past its edges): the frame is drawn whole,
    // which costs less than copying the layer.
    if (!whole && boxes.area() > WHOLE_SHARE * W * H) {
      for (let i = 0; i < pieces.length; i++) pieces[i].due = true;
      frame.whole(ctx);
    } else {
      if (whole) {
        boxes.clear();
        boxes.add(0, 0, W, H, W, H);
      }
      copyBoxes(ctx, this.#scene, boxes);
      this.#drawOver(ctx, pieces, frame.marks !== null);
    }
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      if (p.due) p.drawn();
      p.added = false;
    }
    this.#shown = true;
  }

  // The pieces that are due, over the copied layer.
  #drawOver(ctx, pieces, marks) {
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      if (!p.due || !p.shown) continue;
      const lift = marks && p.lift !== null && p.now.n > 0;
      if (lift) copyBoxes(ctx, this.#below, p.now);
      p.draw(ctx);
      if (lift) p.lift(ctx, p.now.v);
    }
  }
}

function anyChanged(pieces) {
  for (let i = 0; i < pieces.length; i++) if (pieces[i].changed) return true;
  return false;
}
