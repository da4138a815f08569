// The page's trajectory renderer: one canvas, drawn in device pixels, at most ten frames a second.
import { PALETTE, STAR_COLOUR, canvasFont } from './palette.js';
import { generateStars } from './stars.js';
import {
  MOON_ORBIT_KM, auCircleRadius, cislunarFrame, genericFrame, interpolateAt, meanMoonAngle, nowIndex,
} from './geometry.js';
import { TrackShape } from './paths.js';
import { milestonePlaces } from './markers.js';
import { placeLabels } from './labels.js';
import { drawOverlayText, overlayText } from './overlay.js';
import { attachInput } from './interaction.js';

const FRAME_INTERVAL_MS = 1000 / 10;
const TAU = Math.PI * 2;

// One star field per page, replaced whole when the canvas size changes.
let stars = [];

const devicePixelRatio = () => window.devicePixelRatio || 1;

export class TrajectoryView {
  // Layout of the current track for the current canvas size, rebuilt when either changes.
  #scene = null;
  #dpr = 1;
  // The stars' circles for the present field and pixel ratio.
  #starPaths = { stars: null, dpr: 0, paths: [] };

  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.points = [];
    this.moonPoints = [];
    this.mission = null;
    this.animationId = 0;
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
    this.resetView();
    this.ensureCanvasSize();
    this.draw();
    this.startAnimation();
  }

  setMissionLoading(mission) {
    cancelAnimationFrame(this.animationId);
    this.mission = mission;
    this.points = [];
    this.resetView();
    this.ensureCanvasSize();
    this.draw();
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
    this.#regenerateStarsIfResized();
    this.draw();
  }

  ensureCanvasSize() {
    const [w, h] = this.#layoutPixelSize();
    if (w === this.canvas.width && h === this.canvas.height) return;
    this.canvas.width = w;
    this.canvas.height = h;
    this.#regenerateStarsIfResized();
  }

  startAnimation() {
    cancelAnimationFrame(this.animationId);
    let last = 0;
    const frame = (ts) => {
      this.animationId = requestAnimationFrame(frame);
      if (ts - last >= FRAME_INTERVAL_MS) {
        last = ts;
        this.draw();
      }
    };
    this.animationId = requestAnimationFrame(frame);
  }

  draw() {
    const { ctx } = this;
    const W = this.canvas.width;
    const H = this.canvas.height;
    this.#dpr = devicePixelRatio();
    ctx.clearRect(0, 0, W, H);
    this.drawStars();
    if (!this.mission || this.points.length === 0) {
      this.drawLoading();
      return;
    }
    ctx.save();
    ctx.translate(this.panX, this.panY);
    ctx.scale(this.zoom, this.zoom);
    switch (this.mission.mission_type) {
      case 'crewed_lunar': this.drawCislunar(); break;
      case 'lagrange': this.drawLagrange(); break;
      case 'interstellar': this.drawInterstellar(); break;
      default: this.drawHeliocentric(); break;
    }
    ctx.restore();
    if (this.currentPoint) this.drawInfoOverlay(ctx, W, H, this.currentPoint);
  }

  drawStars() {
    const { ctx } = this;
    const dpr = this.#dpr;
    const cache = this.#starPaths;
    if (cache.stars !== stars || cache.dpr !== dpr) {
      cache.stars = stars;
      cache.dpr = dpr;
      cache.paths = stars.map((star) => {
        const path = new Path2D();
        path.arc(star.x, star.y, star.r * dpr, 0, TAU);
        return path;
      });
    }
    ctx.fillStyle = STAR_COLOUR;
    for (let i = 0; i < stars.length; i++) {
      ctx.globalAlpha = stars[i].a;
      ctx.fill(cache.paths[i]);
    }
    ctx.globalAlpha = 1;
  }

  drawLoading() {
    const { ctx } = this;
    ctx.fillStyle = PALETTE.label;
    ctx.font = canvasFont(12 * this.#dpr);
    ctx.textAlign = 'center';
    const text = this.mission ? 'Loading trajectory data...' : 'Select a mission to view trajectory';
    ctx.fillText(text, this.canvas.width / 2, this.canvas.height / 2);
  }

  // The layout of the track (and Moon track) for this canvas size, cached across frames.
  #sceneFor(kind) {
    const W = this.canvas.width;
    const H = this.canvas.height;
    const s = this.#scene;
    if (s && s.kind === kind && s.points === this.points && s.moonPoints === this.moonPoints &&
        s.W === W && s.H === H) {
      return s;
    }
    const frame = kind === 'cislunar' ? cislunarFrame(this.points, W, H) : genericFrame(this.points, W, H);
    const track = frame && new TrackShape(this.points, frame.toScreen);
    const moon = frame && kind === 'cislunar' && this.moonPoints.length > 0
      ? new TrackShape(this.moonPoints, frame.toScreen) : null;
    this.#scene = { kind, points: this.points, moonPoints: this.moonPoints, W, H, frame, track, moon };
    return this.#scene;
  }

  #strokePaths(track, m) {
    const { ctx } = this;
    const dpr = this.#dpr;
    ctx.strokeStyle = PALETTE.pathDim;
    ctx.lineWidth = 1.5 * dpr;
    ctx.stroke(track.wholePath(this.zoom));
    if (m > 0) {
      ctx.strokeStyle = PALETTE.pathTraveled;
      ctx.lineWidth = 2 * dpr;
      ctx.stroke(track.prefixPath(m, this.zoom));
    }
  }

  drawCislunar() {
    const { ctx, points, moonPoints } = this;
    const dpr = this.#dpr;
    const { frame, track, moon } = this.#sceneFor('cislunar');
    const { cx, cy, s, toScreen } = frame;
    const now = Date.now();
    const m = nowIndex(points, now);

    ctx.strokeStyle = PALETTE.orbitRef;
    ctx.lineWidth = dpr;
    ctx.setLineDash([4 * dpr, 4 * dpr]);
    if (moon) {
      ctx.stroke(moon.wholePath(this.zoom));
    } else {
      ctx.beginPath();
      ctx.arc(cx, cy, MOON_ORBIT_KM * s, 0, TAU);
      ctx.stroke();
    }
    ctx.setLineDash([]);

    this.#strokePaths(track, m);
    this.drawBody(cx, cy, 10 * dpr, PALETTE.earth, 'Earth');

    let mx;
    let my;
    if (moonPoints.length > 0) {
      [mx, my] = toScreen(interpolateAt(moonPoints, now).point);
    } else {
      const theta = meanMoonAngle(now);
      mx = cx + Math.cos(theta) * MOON_ORBIT_KM * s;
      my = cy - Math.sin(theta) * MOON_ORBIT_KM * s;
    }
    this.drawBody(mx, my, 5 * dpr, PALETTE.moon, 'Moon');

    const craft = interpolateAt(points, now);
    const [sx, sy] = toScreen(craft.point);
    this.drawSpacecraft(sx, sy);
    this.drawMilestoneMarkers(points, toScreen);
    this.currentPoint = points[craft.index];
    this.currentIdx = craft.index;
  }

  drawLagrange() {
    this.drawGenericTrajectory('earth_centered');
  }

  drawInterstellar() {
    this.drawGenericTrajectory('sun_centered');
  }

  drawHeliocentric() {
    this.drawGenericTrajectory('sun_centered');
  }

  drawGenericTrajectory(mode) {
    const { ctx, points } = this;
    const dpr = this.#dpr;
    const { frame, track } = this.#sceneFor('generic');
    if (!frame) return;
    const { cx, cy, s, toScreen } = frame;
    if (mode === 'sun_centered') {
      this.drawBody(cx, cy, 8 * dpr, PALETTE.sun, 'Sun');
      const rho = auCircleRadius(s, this.canvas.width, this.canvas.height);
      if (rho !== null) {
        ctx.strokeStyle = PALETTE.orbitRef;
        ctx.lineWidth = dpr;
        ctx.setLineDash([3 * dpr, 3 * dpr]);
        ctx.beginPath();
        ctx.arc(cx, cy, rho, 0, TAU);
        ctx.stroke();
        ctx.setLineDash([]);
      }
    } else {
      this.drawBody(cx, cy, 10 * dpr, PALETTE.earth, 'Earth');
    }
    const m = nowIndex(points, Date.now());
    this.#strokePaths(track, m);
    const [sx, sy] = toScreen(points[m]);
    this.drawSpacecraft(sx, sy);
    this.drawMilestoneMarkers(points, toScreen);
    this.currentPoint = points[m];
    this.currentIdx = m;
  }

  drawMilestoneMarkers(points, toScreen) {
    const places = milestonePlaces(this.mission, points, toScreen);
    if (places.length === 0) return;
    const { ctx } = this;
    const dpr = this.#dpr;
    const h = 5 * dpr;
    ctx.fillStyle = PALETTE.milestone;
    for (const { px, py } of places) {
      ctx.shadowColor = PALETTE.milestone;
      ctx.shadowBlur = 6 * dpr;
      ctx.beginPath();
      ctx.moveTo(px, py - h);
      ctx.lineTo(px + h, py);
      ctx.lineTo(px, py + h);
      ctx.lineTo(px - h, py);
      ctx.closePath();
      ctx.fill();
      ctx.shadowBlur = 0;
      ctx.shadowColor = 'transparent';
    }

    const F = 9 * dpr;
    const L = F + 3 * dpr;
    const c = 4 * dpr;
    ctx.font = canvasFont(F);
    ctx.textAlign = 'left';
    const labels = places.map(({ name, px, py }) => ({
      lx: px + h + c, b0: py + 0.35 * F, w: ctx.measureText(name).width,
    }));
    const spots = placeLabels(labels, F, L, c);
    places.forEach(({ name, px, py }, i) => {
      const { lx } = labels[i];
      const { b, moved } = spots[i];
      if (moved) {
        ctx.globalAlpha = 0.3;
        ctx.strokeStyle = PALETTE.milestoneLabel;
        ctx.lineWidth = 0.5 * dpr;
        ctx.beginPath();
        ctx.moveTo(px + h, py);
        ctx.lineTo(lx, b - 0.35 * F);
        ctx.stroke();
        ctx.globalAlpha = 1;
      }
      ctx.fillStyle = PALETTE.milestoneLabel;
      ctx.fillText(name, lx, b);
    });
  }

  drawBody(x, y, radius, colour, label) {
    const { ctx } = this;
    ctx.save();
    ctx.shadowColor = colour;
    ctx.shadowBlur = 2 * radius;
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.arc(x, y, radius, 0, TAU);
    ctx.fill();
    ctx.restore();
    ctx.fillStyle = PALETTE.labelBright;
    ctx.font = canvasFont(10 * this.#dpr);
    ctx.textAlign = 'center';
    ctx.fillText(label, x, y + radius + 14 * this.#dpr);
  }

  drawSpacecraft(x, y) {
    const { ctx } = this;
    const dpr = this.#dpr;
    const pulse = 0.5 + 0.5 * Math.sin(Date.now() / 500);
    ctx.save();
    ctx.shadowColor = PALETTE.spacecraftGlow;
    ctx.shadowBlur = (10 + 8 * pulse) * dpr;
    ctx.fillStyle = PALETTE.spacecraft;
    ctx.beginPath();
    ctx.arc(x, y, 4 * dpr, 0, TAU);
    ctx.fill();
    ctx.restore();
    ctx.strokeStyle = PALETTE.spacecraft;
    ctx.lineWidth = dpr;
    ctx.beginPath();
    ctx.arc(x, y, 7 * dpr, 0, TAU);
    ctx.stroke();
  }

  drawInfoOverlay(context, W, H, point) {
    drawOverlayText(context, W, H, overlayText(this.mission, point, Date.now()), this.#dpr);
  }
}
