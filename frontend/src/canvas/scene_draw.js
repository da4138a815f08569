// The drawing steps of one frame, in device pixels. Scene positions are mapped through the view
// transform here, in double precision, so deep zooms keep their places; every size of the view
// (line widths, radii, fonts) is multiplied by the zoom, glow blurs are not (as a canvas
// shadow ignores the transform).
//
// A frame `f` carries: W, H, dpr, zoom, panX, panY, kind ("cislunar" or "generic"), mode (of
// the generic view), scene (frame, track, moon, marks), m (the now index), craftX, craftY and
// moonX, moonY (scene positions, NaN when there is none).
import { PALETTE, STAR_COLOUR, canvasFont } from './palette.js';
import { MOON_ORBIT_KM, auCircleRadius } from './geometry.js';
import { fillGlowingDiamond, fillGlowingDisc, glowReach } from './glow.js';
import { strokeVisibleCircle } from './arcs.js';
import { onBeat } from '../frame_clock.js';

const TAU = Math.PI * 2;
const NO_DASH = [];

const devX = (f, sx) => f.panX + f.zoom * sx;
const devY = (f, sy) => f.panY + f.zoom * sy;

// Whether the device box [x0, x1] x [y0, y1] meets the area drawn: the canvas, or the box
// `f.area` when set.
function boxShows(f, x0, y0, x1, y1) {
  const a = f.area;
  return a ? x1 >= a[0] && y1 >= a[1] && x0 <= a[2] && y0 <= a[3] : x1 >= 0 && y1 >= 0 && x0 <= f.W && y0 <= f.H;
}

export function drawStars(ctx, stars, dpr) {
  ctx.fillStyle = STAR_COLOUR;
  for (let i = 0; i < stars.length; i++) {
    const star = stars[i];
    ctx.globalAlpha = star.a;
    ctx.beginPath();
    ctx.arc(star.x, star.y, star.r * dpr, 0, TAU);
    ctx.fill();
  }
  ctx.globalAlpha = 1;
}

// Text at scene place (sx, sy) in a font of `size` scene pixels, scaled by the zoom; not drawn
// when its box is off the canvas.
function sceneText(ctx, f, text, sx, sy, size, align, width) {
  const x = devX(f, sx);
  const y = devY(f, sy);
  const left = align === 'center' ? sx - width / 2 : sx;
  if (!boxShows(f, devX(f, left) - 2, y - f.zoom * size - 2, devX(f, left + width) + 2, y + f.zoom * size * 0.4 + 2)) return;
  ctx.setTransform(f.zoom, 0, 0, f.zoom, x, y);
  ctx.font = canvasFont(size);
  ctx.textAlign = align;
  ctx.fillText(text, 0, 0);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}

// Measured widths of the body labels by font, so a frame measures nothing.
const labelWidths = new Map();
function labelWidth(ctx, label, font) {
  let known = labelWidths.get(label);
  if (!known) {
    known = { font: '', width: 0 };
    labelWidths.set(label, known);
  }
  if (known.font !== font) {
    known.font = font;
    known.width = ctx.measureText(label).width;
  }
  return known.width;
}

// A central body, the Moon: disc with glow, then its label without glow.
export function drawBody(ctx, f, sx, sy, radius, colour, label) {
  if (!Number.isFinite(sx) || !Number.isFinite(sy)) return;
  fillGlowingDisc(ctx, devX(f, sx), devY(f, sy), f.zoom * radius, colour, colour, 2 * radius, f.W, f.H);
  const size = 10 * f.dpr;
  const font = canvasFont(size);
  ctx.font = font;
  ctx.fillStyle = PALETTE.labelBright;
  sceneText(ctx, f, label, sx, sy + radius + 14 * f.dpr, size, 'center', labelWidth(ctx, label, font));
}

// Device box that a body at scene (sx, sy) and its label may paint, for repainting it alone.
export function bodyBox(f, sx, sy, radius, labelWidth, out) {
  const x = devX(f, sx);
  const y = devY(f, sy);
  const r = f.zoom * radius + glowReach(2 * radius);
  const half = Math.max(r, (f.zoom * labelWidth) / 2 + 2);
  out[0] = x - half;
  out[1] = y - r;
  out[2] = x + half;
  out[3] = y + Math.max(r, f.zoom * (radius + 24 * f.dpr) + 2);
  return out;
}

function strokeTrack(ctx, f, end, colour, width, cacheKey) {
  const { scene } = f;
  const margin = f.zoom * width * 6 + 2; // half the width times the miter limit, and a pixel
  const key = `${cacheKey} ${end} ${f.zoom} ${f.panX} ${f.panY} ${f.W} ${f.H} ${width}`;
  let path = scene.paths.get(cacheKey);
  if (!path || path.key !== key) {
    path = { key, path: scene.track.path(end, f, f.W, f.H, margin) };
    scene.paths.set(cacheKey, path);
  }
  ctx.strokeStyle = colour;
  ctx.lineWidth = f.zoom * width;
  ctx.stroke(path.path);
}

// The whole path, then the travelled part through sample m.
function drawPaths(ctx, f) {
  const dpr = f.dpr;
  strokeTrack(ctx, f, f.scene.track.xs.length - 1, PALETTE.pathDim, 1.5 * dpr, 'whole');
  if (f.m > 0) strokeTrack(ctx, f, f.m, PALETTE.pathTraveled, 2 * dpr, 'travelled');
}

function drawMoonOrbit(ctx, f) {
  const { dpr, scene } = f;
  ctx.strokeStyle = PALETTE.orbitRef;
  ctx.lineWidth = f.zoom * dpr;
  ctx.setLineDash([4 * dpr * f.zoom, 4 * dpr * f.zoom]);
  if (scene.moon) {
    const key = `${f.zoom} ${f.panX} ${f.panY}`;
    if (scene.moonPathKey !== key) {
      // Not cut to the canvas: its dashes run along the whole track.
      scene.moonPath = scene.moon.path(scene.moon.xs.length - 1, f, f.W, f.H, Infinity);
      scene.moonPathKey = key;
    }
    ctx.stroke(scene.moonPath);
  } else {
    const { cx, cy, s } = scene.frame;
    strokeVisibleCircle(ctx, devX(f, cx), devY(f, cy), f.zoom * MOON_ORBIT_KM * s, f.W, f.H);
  }
  ctx.setLineDash(NO_DASH);
}

function drawAuCircle(ctx, f) {
  const { cx, cy, s } = f.scene.frame;
  const rho = auCircleRadius(s, f.W, f.H);
  if (rho === null) return;
  ctx.strokeStyle = PALETTE.orbitRef;
  ctx.lineWidth = f.zoom * f.dpr;
  ctx.setLineDash([3 * f.dpr * f.zoom, 3 * f.dpr * f.zoom]);
  strokeVisibleCircle(ctx, devX(f, cx), devY(f, cy), f.zoom * rho, f.W, f.H);
  ctx.setLineDash(NO_DASH);
}

// Milestone diamonds, all before any label, then the labels with their leader lines.
export function drawMarkers(ctx, f) {
  const marks = f.scene.marksFor(ctx, f.dpr);
  if (marks.length === 0) return;
  const { dpr, zoom } = f;
  const h = 5 * dpr;
  const reach = zoom * h + glowReach(6 * dpr);
  for (let i = 0; i < marks.length; i++) {
    const x = devX(f, marks[i].px);
    const y = devY(f, marks[i].py);
    if (!boxShows(f, x - reach, y - reach, x + reach, y + reach)) continue;
    fillGlowingDiamond(ctx, x, y, zoom * h, PALETTE.milestone, 6 * dpr, f.W, f.H);
  }
  const F = 9 * dpr;
  for (let i = 0; i < marks.length; i++) {
    const { name, px, py, lx, b, w, moved } = marks[i];
    if (moved) {
      const ax = devX(f, px + h);
      const ay = devY(f, py);
      const bx = devX(f, lx);
      const by = devY(f, b - 0.35 * F);
      if (boxShows(f, Math.min(ax, bx) - 1, Math.min(ay, by) - 1, Math.max(ax, bx) + 1, Math.max(ay, by) + 1)) {
        ctx.globalAlpha = 0.3;
        ctx.strokeStyle = PALETTE.milestoneLabel;
        ctx.lineWidth = 0.5 * dpr * zoom;
        ctx.beginPath();
        ctx.moveTo(ax, ay);
        ctx.lineTo(bx, by);
        ctx.stroke();
        ctx.globalAlpha = 1;
      }
    }
    ctx.fillStyle = PALETTE.milestoneLabel;
    sceneText(ctx, f, name, lx, b, F, 'left', w);
  }
}

// Everything under the Moon (cislunar) or under the craft (generic), stars included.
export function drawUnder(ctx, f, stars) {
  drawStars(ctx, stars, f.dpr);
  const { cx, cy } = f.scene.frame;
  if (f.kind === 'cislunar') {
    drawMoonOrbit(ctx, f);
    drawPaths(ctx, f);
    drawBody(ctx, f, cx, cy, 10 * f.dpr, PALETTE.earth, 'Earth');
    return;
  }
  if (f.mode === 'sun_centered') {
    drawBody(ctx, f, cx, cy, 8 * f.dpr, PALETTE.sun, 'Sun');
    drawAuCircle(ctx, f);
  } else {
    drawBody(ctx, f, cx, cy, 10 * f.dpr, PALETTE.earth, 'Earth');
  }
  drawPaths(ctx, f);
  drawMarkers(ctx, f);
}

export function drawMoon(ctx, f) {
  drawBody(ctx, f, f.moonX, f.moonY, 5 * f.dpr, PALETTE.moon, 'Moon');
}

// Device box that the milestones (diamonds, glows, labels, leader lines) may paint, into `out`;
// an empty box (x0 > x1) without milestones.
export function markersBox(ctx, f, out) {
  const marks = f.scene.marksFor(ctx, f.dpr);
  out[0] = Infinity;
  out[1] = Infinity;
  out[2] = -Infinity;
  out[3] = -Infinity;
  const { dpr, zoom } = f;
  const reach = zoom * 5 * dpr + glowReach(6 * dpr);
  const F = 9 * dpr;
  for (const { px, py, lx, b, w } of marks) {
    const x = devX(f, px);
    const y = devY(f, py);
    out[0] = Math.min(out[0], x - reach);
    out[1] = Math.min(out[1], y - reach, devY(f, b - F) - 2);
    out[2] = Math.max(out[2], x + reach, devX(f, lx + w) + 2);
    out[3] = Math.max(out[3], y + reach, devY(f, b + 0.4 * F) + 2);
  }
  return out;
}

// The milestones again over the Moon, within its box only.
export function drawMarkersIn(ctx, f, box) {
  ctx.save();
  ctx.beginPath();
  ctx.rect(box[0], box[1], box[2] - box[0], box[3] - box[1]);
  ctx.clip();
  f.area = box;
  drawMarkers(ctx, f);
  f.area = null;
  ctx.restore();
}

const pulseAt = (t) => 0.5 + 0.5 * Math.sin(t / 500);

// The craft's glow blur at time t (ms), in CSS pixels: the pulse's 10 to 18 in whole pixels, taken
// at the start of t's beat. It moves on at most five times a second, with the LIVE badge, by one
// or two pixels, so the frames between its steps need not be drawn.
export const craftGlow = (t) => Math.round(10 + 8 * pulseAt(onBeat(t)));

// The craft: disc with its pulsing glow, then the outline circle without glow.
export function drawCraft(ctx, f, now) {
  if (!Number.isFinite(f.craftX) || !Number.isFinite(f.craftY)) return;
  const { dpr, zoom, W, H } = f;
  const x = devX(f, f.craftX);
  const y = devY(f, f.craftY);
  const blur = craftGlow(now) * dpr;
  fillGlowingDisc(ctx, x, y, 4 * dpr * zoom, PALETTE.spacecraft, PALETTE.spacecraftGlow, blur, W, H);
  ctx.strokeStyle = PALETTE.spacecraft;
  ctx.lineWidth = dpr * zoom;
  strokeVisibleCircle(ctx, x, y, 7 * dpr * zoom, W, H);
}

// Device box the craft may paint.
export function craftBox(f, out) {
  const x = devX(f, f.craftX);
  const y = devY(f, f.craftY);
  const r = Math.max(4 * f.dpr * f.zoom + glowReach(18 * f.dpr), 7.5 * f.dpr * f.zoom + 2);
  out[0] = x - r;
  out[1] = y - r;
  out[2] = x + r;
  out[3] = y + r;
  return out;
}
