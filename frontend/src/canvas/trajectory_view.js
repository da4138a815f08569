// The page's trajectory renderer: one canvas, drawn in device pixels at each tick of the page's
// clock (ten a second) at which its picture changes.
//
// What a frame shows is drawn from layers kept since the last change of data, size, device
// ratio, zoom or pan (and of the travelled part of the path); a frame draws anew only what
// changed of the craft, the Moon and the overlay, in the boxes they cover, and a tick at which
// none of them changed draws nothing. `drawWhole` draws the same frame without the layers.
import { PALETTE, canvasFont } from './palette.js';
import { generateStars } from './stars.js';
import { cislunarFrame, genericFrame, interpolateAt, meanMoonAngle, MOON_ORBIT_KM } from './geometry.js';
import { hasPosition, nowIndex } from '../track_points.js';
import { TrackShape } from './paths.js';
import { milestonePlaces } from './markers.js';
import { placeLabels } from './labels.js';
import {
  OverlayTexts, drawOverlayFooter, drawOverlayLeft, drawOverlayText, overlayBoxes,
} from './overlay.js';
import { attachInput } from './interaction.js';
import {
  bodyBox, craftBox, craftGlow, drawCraft, drawMarkers, drawMarkersIn, drawMoon, drawStars, drawUnder, markersBox,
} from './scene_draw.js';
import { KeptLayers } from './kept_layers.js';
import { pageClock } from '../frame_clock.js';

// One star field per page, replaced whole when the canvas size changes.
let stars = [];

const devicePixelRatio = () => window.devicePixelRatio || 1;

// On the canvas the craft and the Moon stand on a grid of 1/32 device pixel, so they are drawn
// again only when they have moved by that much (seconds apart at zoom 1). These give the scene
// coordinate whose place on the canvas is the grid point nearest to that of `s`.
// A place too far off the canvas for the grid stays as it is.
const GRID = 32;
function onGrid(pan, zoom, s) {
  const g = (Math.round((pan + zoom * s) * GRID) / GRID - pan) / zoom;
  return Number.isFinite(g) ? g : s;
}
const onGridX = (f, s) => onGrid(f.panX, f.zoom, s);
const onGridY = (f, s) => onGrid(f.panY, f.zoom, s);

const viewKind = (type) => (type === 'crewed_lunar' ? 'cislunar' : 'generic');
const genericMode = (type) => (type === 'lagrange' ? 'earth_centered' : 'sun_centered');

// The layout of a track (and Moon track) for one canvas size.
function makeScene(kind, points, moonPoints, W, H) {
  const frame = kind === 'cislunar' ? cislunarFrame(points, W, H) : genericFrame(points, W, H);
  const toScene = frame && ((p) => [frame.sx(p), frame.sy(p)]);
  const scene = {
    kind, points, moonPoints, W, H, frame,
    track: frame && new TrackShape(points, toScene),
    moon: frame && kind === 'cislunar' && moonPoints.length > 0 ? new TrackShape(moonPoints, toScene) : null,
    moonPath: null,
    moonPathKey: '',
    paths: new Map(),
    places: null,
    marks: null,
    marksDpr: 0,
    mission: null,
  };
  // Milestone places and their labels' places, in scene pixels, for a device ratio.
  scene.marksFor = (ctx, dpr) => {
    if (scene.marksDpr !== dpr) {
      const F = 9 * dpr;
      const h = 5 * dpr;
      const c = 4 * dpr;
      ctx.font = canvasFont(F);
      const labels = scene.places.map(({ name, px, py }) => ({
        lx: px + h + c, b0: py + 0.35 * F, w: ctx.measureText(name).width,
      }));
      const spots = placeLabels(labels, F, F + 3 * dpr, c);
      scene.marks = scene.places.map((p, i) => ({ ...p, ...labels[i], ...spots[i] }));
      scene.marksDpr = dpr;
    }
    return scene.marks;
  };
  return scene;
}

export class TrajectoryView {
  #scene = null;
  #sceneVersion = 0;
  #dpr = 1;
  #clock;
  #layers = new KeptLayers();
  #overlay = new OverlayTexts();
  // The present frame, reused from frame to frame.
  #f = {
    W: 0, H: 0, dpr: 1, zoom: 1, panX: 0, panY: 0, kind: 'generic', mode: 'sun_centered', scene: null,
    m: 0, craftX: NaN, craftY: NaN, moonX: NaN, moonY: NaN,
  };
  // The craft's and the Moon's places at now, each in its own object: the craft's index is
  // the current point's.
  #at = { point: { x: 0, y: 0, z: 0 }, index: 0 };
  #moonAt = { point: { x: 0, y: 0, z: 0 }, index: 0 };
  #box = [0, 0, 0, 0];
  #moonBox = [0, 0, 0, 0];
  #overlayBox = [0, 0, 0, 0];
  #footerBox = [0, 0, 0, 0];
  #overlayBoxes = [this.#overlayBox, this.#footerBox];
  #moonLabelWidth = 0;
  // What the kept layers were drawn for, and their key: a counter moved on at each change.
  #drawnFor = { version: -1, W: 0, H: 0, dpr: 0, zoom: NaN, panX: NaN, panY: NaN, m: -1 };
  #key = 0;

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

  #layoutPixelSize() {
    const rect = this.canvas.getBoundingClientRect();
    const dpr = devicePixelRatio();
    return [Math.floor(rect.width * dpr), Math.floor(rect.height * dpr)];
  }

  #regenerateStarsIfResized() {
    const size = `${this.canvas.width}x${this.canvas.height}`;
    if (size !== this.lastStarGenSize) {
      stars = generateStars(this.canvas.width, this.canvas.height);
      this.lastStarGenSize = size;
    }
  }

  resize() {
    const [w, h] = this.#layoutPixelSize();
    this.canvas.width = w;
    this.canvas.height = h;
    this.#layers.invalidate();
    this.#regenerateStarsIfResized();
    this.draw();
  }

  ensureCanvasSize() {
    const [w, h] = this.#layoutPixelSize();
    if (w === this.canvas.width && h === this.canvas.height) return;
    this.canvas.width = w;
    this.canvas.height = h;
    this.#layers.invalidate();
    this.#regenerateStarsIfResized();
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
    const now = Date.now();
    const layers = this.#layers;
    layers.beginFrame();
    const cislunar = f.kind === 'cislunar';
    const moonBox = cislunar && Number.isFinite(f.moonX)
      ? bodyBox(f, f.moonX, f.moonY, 5 * f.dpr, this.#moonLabelWidth, this.#moonBox) : null;
    layers.setMoon(moonBox, f.panX + f.zoom * f.moonX, f.panY + f.zoom * f.moonY, f.W, f.H);
    const craft = Number.isFinite(f.craftX);
    if (craft) layers.addBox(craftBox(f, this.#box), f.W, f.H);
    layers.setCraft(craft ? craftGlow(now) : 0, craft ? f.panX + f.zoom * f.craftX : 0,
      craft ? f.panY + f.zoom * f.craftY : 0);
    const text = this.#overlayText(now);
    if (text) overlayBoxes(ctx, f.W, f.H, text, f.dpr, this.#overlayBox, this.#footerBox);
    layers.setPart(0, text, this.#overlayBox, f.W, f.H);
    layers.setPart(1, text ? text.footer : null, this.#footerBox, f.W, f.H);
    this.#now = now;
    this.#text = text;
    const steps = this.#steps;
    const key = this.#layerKey(f);
    if (cislunar && key !== this.#marksKey) {
      markersBox(ctx, f, this.#marksBox);
      this.#marksKey = key;
    }
    // The milestones need lifting over the Moon only where the two meet.
    const b = this.#marksBox;
    steps.marksOverMoon = moonBox !== null &&
      moonBox[0] < b[2] && b[0] < moonBox[2] && moonBox[1] < b[3] && b[1] < moonBox[3];
    steps.marks = cislunar ? this.#drawMarks : null;
    layers.compose(ctx, f.W, f.H, key, steps);
  }

  #marksBox = [0, 0, 0, 0];
  #marksKey = -1;
  #drawMarks = (c) => drawMarkers(c, this.#f);

  // The frame's drawing steps, made once so a frame makes no new functions.
  #now = 0;
  #text = null;
  #steps = {
    below: (c) => drawUnder(c, this.#f, stars),
    marks: null,
    marksOverMoon: false,
    moon: (c) => drawMoon(c, this.#f),
    marksIn: (c, box) => drawMarkersIn(c, this.#f, box),
    craft: (c) => drawCraft(c, this.#f, this.#now),
    parts: [
      (c) => drawOverlayLeft(c, this.#f.W, this.#text, this.#dpr),
      (c) => drawOverlayFooter(c, this.#f.W, this.#f.H, this.#text, this.#dpr),
    ],
    whole: (c) => this.#paintWhole(c, this.#f, this.#now, this.#text),
  };

  // The same frame drawn whole, without the kept layers.
  drawWhole() {
    const f = this.#prepare();
    if (!f) return;
    const { ctx } = this;
    const now = Date.now();
    this.#layers.invalidate();
    this.#paintWhole(ctx, f, now, this.#overlayText(now));
  }

  #paintWhole(ctx, f, now, text) {
    ctx.clearRect(0, 0, f.W, f.H);
    drawUnder(ctx, f, stars);
    if (f.kind === 'cislunar') {
      drawMoon(ctx, f);
      drawMarkers(ctx, f);
    }
    drawCraft(ctx, f, now);
    if (text) this.drawInfoOverlay(ctx, f.W, f.H, this.currentPoint, text);
  }

  #overlayText(now) {
    return this.currentPoint ? this.#overlay.get(this.mission, this.currentPoint, now) : null;
  }

  // The frame's state: sizes, transform, the now index and the moving bodies' places; the
  // current point updated. Draws the placeholder and gives null when there is nothing to show.
  #prepare() {
    const W = this.canvas.width;
    const H = this.canvas.height;
    const dpr = devicePixelRatio();
    this.#dpr = dpr;
    if (!this.mission || this.points.length === 0) {
      this.#layers.invalidate();
      this.ctx.clearRect(0, 0, W, H);
      drawStars(this.ctx, stars, dpr);
      this.drawLoading();
      return null;
    }
    const type = this.mission.mission_type;
    const kind = viewKind(type);
    const scene = this.#sceneFor(kind, W, H);
    const f = this.#f;
    f.W = W;
    f.H = H;
    f.dpr = dpr;
    f.zoom = this.zoom;
    f.panX = this.panX;
    f.panY = this.panY;
    f.kind = kind;
    f.mode = genericMode(type);
    f.scene = scene;
    f.craftX = NaN;
    f.craftY = NaN;
    f.moonX = NaN;
    f.moonY = NaN;
    if (!scene.frame) {
      // A generic track on its centre: no view, the current point as it was.
      f.m = 0;
      return this.#emptyFrame(f);
    }
    const now = Date.now();
    const { points } = this;
    const { frame } = scene;
    f.m = nowIndex(points, now);
    if (kind === 'cislunar') {
      const at = interpolateAt(points, now, this.#at);
      f.craftX = onGridX(f, frame.sx(at.point));
      f.craftY = onGridY(f, frame.sy(at.point));
      this.#placeMoon(f, now);
      this.currentIdx = at.index;
    } else {
      const p = points[f.m];
      if (hasPosition(p)) {
        f.craftX = onGridX(f, frame.sx(p));
        f.craftY = onGridY(f, frame.sy(p));
      }
      this.currentIdx = f.m;
    }
    this.currentPoint = points[this.currentIdx];
    return f;
  }

  #emptyFrame(f) {
    const { ctx } = this;
    this.#layers.invalidate();
    ctx.clearRect(0, 0, f.W, f.H);
    drawStars(ctx, stars, f.dpr);
    const text = this.#overlayText(Date.now());
    if (text) this.drawInfoOverlay(ctx, f.W, f.H, this.currentPoint, text);
    return null;
  }

  #placeMoon(f, now) {
    const { frame } = f.scene;
    if (this.moonPoints.length > 0) {
      const at = interpolateAt(this.moonPoints, now, this.#moonAt);
      f.moonX = frame.sx(at.point);
      f.moonY = frame.sy(at.point);
    } else {
      const theta = meanMoonAngle(now);
      f.moonX = frame.cx + Math.cos(theta) * MOON_ORBIT_KM * frame.s;
      f.moonY = frame.cy - Math.sin(theta) * MOON_ORBIT_KM * frame.s;
    }
    f.moonX = onGridX(f, f.moonX);
    f.moonY = onGridY(f, f.moonY);
  }

  // The key of what the kept layers show; any change draws them anew. The travelled part of the
  // path moves on only with the now index.
  #layerKey(f) {
    const d = this.#drawnFor;
    if (d.version !== this.#sceneVersion || d.W !== f.W || d.H !== f.H || d.dpr !== f.dpr ||
        d.zoom !== f.zoom || d.panX !== f.panX || d.panY !== f.panY || d.m !== f.m) {
      d.version = this.#sceneVersion;
      d.W = f.W;
      d.H = f.H;
      d.dpr = f.dpr;
      d.zoom = f.zoom;
      d.panX = f.panX;
      d.panY = f.panY;
      d.m = f.m;
      this.#key++;
    }
    return this.#key;
  }

  #sceneFor(kind, W, H) {
    const s = this.#scene;
    if (s && s.kind === kind && s.points === this.points && s.moonPoints === this.moonPoints &&
        s.W === W && s.H === H && s.mission === this.mission) {
      return s;
    }
    const scene = makeScene(kind, this.points, this.moonPoints, W, H);
    scene.mission = this.mission;
    scene.places = scene.frame ? milestonePlaces(this.mission, this.points, scene.frame.toScreen) : [];
    this.ctx.font = canvasFont(10 * this.#dpr);
    this.#moonLabelWidth = this.ctx.measureText('Moon').width;
    this.#scene = scene;
    this.#sceneVersion++;
    return scene;
  }

  drawLoading() {
    const { ctx } = this;
    ctx.fillStyle = PALETTE.label;
    ctx.font = canvasFont(12 * this.#dpr);
    ctx.textAlign = 'center';
    const text = this.mission ? 'Loading trajectory data...' : 'Select a mission to view trajectory';
    ctx.fillText(text, this.canvas.width / 2, this.canvas.height / 2);
  }

  drawInfoOverlay(context, W, H, point, text = this.#overlay.get(this.mission, point, Date.now())) {
    drawOverlayText(context, W, H, text, this.#dpr);
  }
}
