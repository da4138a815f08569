// The page's trajectory renderer: one canvas, drawn in device pixels at each tick of the page's
// clock (ten a second) at which its picture changes.
//
// What a frame shows is drawn from layers kept since the last change of data, size, device
// ratio, zoom or pan (and of the travelled part of the path); a frame draws anew only the
// pieces that changed (the craft, the Moon, the parts of the overlay), in the boxes they cover,
// and a tick at which none of them changed draws nothing. `drawWhole` draws the same frame
// without the layers.
import { Fonts, PALETTE } from './palette.js';
import { Shades } from './glow.js';
import { generateStars } from './stars.js';
import { OverlayLayout, OverlayTexts, drawOverlayFooter, drawOverlayLeft, drawOverlayText } from './overlay.js';
import { attachInput } from './interaction.js';
import {
  craftBox, drawCraft, drawMarkers, drawMarkersIn, drawMoon, drawStars, drawUnder, markersBox, moonBox,
} from './scene_draw.js';
import { KeptLayers, Piece } from './kept_layers.js';
import { FrameState } from './frame_state.js';
import { Scene } from './scene.js';
import { overlaps } from './bounds.js';
import { devicePixelRatio, sizeCanvas } from './canvas_size.js';
import { BODY, LOADING_FONT } from './sizes.js';
import { pageClock } from '../frame_clock.js';

export class TrajectoryView {
  #clock;
  #layers = new KeptLayers();
  #overlay = new OverlayTexts();
  // Font texts and glow shades, kept for this view.
  #fonts = new Fonts();
  #overlayLayout = new OverlayLayout(this.#fonts);
  #state = new FrameState(this.#fonts, new Shades());
  #scene = null;
  // The star field, replaced whole when the canvas size changes.
  #stars = [];
  // The time and the overlay's texts of the frame being drawn.
  #now = 0;
  #text = null;
  // The pieces drawn over the kept layers, with their boxes, made once so a frame makes no new
  // objects.
  #craftBox = [0, 0, 0, 0];
  #moonBox = [0, 0, 0, 0];
  #leftBox = [0, 0, 0, 0];
  #footerBox = [0, 0, 0, 0];
  #marksBox = [0, 0, 0, 0];
  #marksKey = NaN;
  #craft = new Piece((c) => drawCraft(c, this.#state), { always: true });
  #moon = new Piece((c) => drawMoon(c, this.#state));
  #left = new Piece((c) => drawOverlayLeft(c, this.#state.W, this.#text, this.#state.dpr, this.#overlayLayout));
  #footer = new Piece((c) => drawOverlayFooter(c, this.#state.W, this.#state.H, this.#text, this.#state.dpr,
    this.#overlayLayout));
  #liftMarks = (c, box) => drawMarkersIn(c, this.#state, box);
  #drawMarks = (c) => drawMarkers(c, this.#state);
  #composed = {
    W: 0,
    H: 0,
    key: 0,
    pieces: [this.#moon, this.#craft, this.#left, this.#footer],
    below: (c) => drawUnder(c, this.#state, this.#stars),
    marks: null,
    whole: (c) => this.#paintWhole(c, this.#state, this.#text),
  };

  constructor(canvas, clock = pageClock()) {
    this.#clock = clock;
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.points = [];
    this.moonPoints = [];
    this.mission = null;
    this.lastStarGenSize = '';
    this.currentPoint = null;
    this.currentIdx = 0;
    this.zoom = 1;
    this.panX = 0;
    this.panY = 0;
    this.isDragging = false;
    this.dragStartX = 0;
    this.dragStartY = 0;
    this.panStartX = 0;
    this.panStartY = 0;
    this.lastPinchDist = 0;
    this.resize();
    attachInput(this);
  }

  setData(mission, points, moonPoints = []) {
    this.mission = mission;
    this.points = points;
    this.moonPoints = moonPoints;
    this.#clearCurrent();
    this.resetView();
    this.ensureCanvasSize();
    this.draw();
    this.startAnimation();
  }

  setMissionLoading(mission) {
    this.stopAnimation();
    this.mission = mission;
    this.points = [];
    this.#clearCurrent();
    this.resetView();
    this.ensureCanvasSize();
    this.draw();
  }

  #clearCurrent() {
    this.currentPoint = null;
    this.currentIdx = 0;
    this.#overlay.clear();
  }

  resetView() {
    this.zoom = 1;
    this.panX = 0;
    this.panY = 0;
  }

  #sized() {
    this.#layers.invalidate();
    const size = `${this.canvas.width}x${this.canvas.height}`;
    if (size !== this.lastStarGenSize) {
      this.#stars = generateStars(this.canvas.width, this.canvas.height);
      this.lastStarGenSize = size;
    }
  }

  resize() {
    sizeCanvas(this.canvas);
    this.#sized();
    this.draw();
  }

  ensureCanvasSize() {
    if (sizeCanvas(this.canvas, true)) this.#sized();
  }

  // The frame loop: a draw at each tick of the page's clock.
  startAnimation() {
    this.#clock.add(this.#frame);
  }

  stopAnimation() {
    this.#clock.remove(this.#frame);
  }

  get animating() {
    return this.#clock.has(this.#frame);
  }

  #frame = () => this.draw();

  // One frame, from the kept layers.
  draw() {
    const f = this.#prepare();
    if (!f) return;
    const { ctx } = this;
    const { W, H } = f;
    const text = this.#overlayText(this.#now);
    this.#text = text;
    const cislunar = f.kind === 'cislunar';
    const moon = cislunar && Number.isFinite(f.moonX)
      ? moonBox(f, f.scene.labelWidth(ctx, 'Moon'), this.#moonBox) : null;
    this.#moon.show(moon, f.moonKey, W, H);
    this.#craft.show(Number.isFinite(f.craftX) ? craftBox(f, this.#craftBox) : null, f.craftKey, W, H);
    if (text) this.#overlayLayout.boxes(ctx, W, H, text, f.dpr, this.#leftBox, this.#footerBox);
    this.#left.show(text ? this.#leftBox : null, text, W, H);
    this.#footer.show(text ? this.#footerBox : null, text ? text.footer : null, W, H);
    if (cislunar && f.viewKey !== this.#marksKey) {
      markersBox(ctx, f, this.#marksBox);
      this.#marksKey = f.viewKey;
    }
    // The milestones need lifting over the Moon only where the two meet.
    const b = this.#marksBox;
    this.#moon.lift = moon !== null && overlaps(moon[0], moon[1], moon[2], moon[3], b[0], b[1], b[2], b[3])
      ? this.#liftMarks : null;
    const c = this.#composed;
    c.W = W;
    c.H = H;
    c.key = f.layerKey;
    c.marks = cislunar ? this.#drawMarks : null;
    this.#layers.compose(ctx, c);
  }

  // The same frame drawn whole, without the kept layers.
  drawWhole() {
    const f = this.#prepare();
    if (!f) return;
    this.#layers.invalidate();
    this.#paintWhole(this.ctx, f, this.#overlayText(this.#now));
  }

  #paintWhole(ctx, f, text) {
    ctx.clearRect(0, 0, f.W, f.H);
    drawUnder(ctx, f, this.#stars);
    if (f.kind === 'cislunar') {
      drawMoon(ctx, f);
      drawMarkers(ctx, f);
    }
    drawCraft(ctx, f);
    if (text) this.drawInfoOverlay(ctx, f.W, f.H, this.currentPoint, text);
  }

  #overlayText(now) {
    return this.currentPoint ? this.#overlay.get(this.mission, this.currentPoint, now) : null;
  }

  // The frame's state, the current point updated. Draws the placeholder, or the view without
  // a track, and gives null when there is nothing more to show.
  #prepare() {
    const { canvas, ctx } = this;
    const W = canvas.width;
    const H = canvas.height;
    const dpr = devicePixelRatio();
    if (!this.mission || this.points.length === 0) {
      this.#layers.invalidate();
      ctx.clearRect(0, 0, W, H);
      drawStars(ctx, this.#stars, dpr);
      this.drawLoading(dpr);
      return null;
    }
    const now = Date.now();
    this.#now = now;
    const f = this.#state.set(this.#sceneFor(W, H, dpr), this, now);
    // A generic track on its centre: no view, the current point as it was.
    if (!f.scene.frame) return this.#emptyFrame(f);
    this.currentIdx = f.current;
    this.currentPoint = this.points[this.currentIdx];
    return f;
  }

  #emptyFrame(f) {
    const { ctx } = this;
    this.#layers.invalidate();
    ctx.clearRect(0, 0, f.W, f.H);
    drawStars(ctx, this.#stars, f.dpr);
    const text = this.#overlayText(this.#now);
    if (text) this.drawInfoOverlay(ctx, f.W, f.H, this.currentPoint, text);
    return null;
  }

  #sceneFor(W, H, dpr) {
    const s = this.#scene;
    if (s && s.isFor(this.mission, this.points, this.moonPoints, W, H, dpr)) return s;
    const scene = new Scene(this.mission, this.points, this.moonPoints, W, H, dpr);
    this.ctx.font = this.#fonts.get(BODY.labelFont * dpr);
    scene.labelWidth(this.ctx, 'Moon');
    this.#scene = scene;
    return scene;
  }

  drawLoading(dpr = devicePixelRatio()) {
    const { ctx } = this;
    ctx.fillStyle = PALETTE.label;
    ctx.font = this.#fonts.get(LOADING_FONT * dpr);
    ctx.textAlign = 'center';
    const text = this.mission ? 'Loading trajectory data...' : 'Select a mission to view trajectory';
    ctx.fillText(text, this.canvas.width / 2, this.canvas.height / 2);
  }

  drawInfoOverlay(context, W, H, point, text = this.#overlay.get(this.mission, point, Date.now())) {
    drawOverlayText(context, W, H, text, this.#state.dpr, this.#overlayLayout);
  }
}
