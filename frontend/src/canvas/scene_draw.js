// The drawing steps of one frame, in device pixels. Scene positions are mapped through the view
// transform here, in double precision, so deep zooms keep their places; every size of the view
// (line widths, radii, fonts) is multiplied by the zoom, glow blurs are not (as a canvas
// shadow ignores the transform).
//
// A frame `f` is a FrameState: W, H, dpr, zoom, panX, panY, kind ("cislunar" or "generic"),
// mode (of the generic view), scene (a Scene), m (the now index), glow (the craft's), craftX,
// craftY and moonX, moonY (scene positions, NaN when there is none), its keys, and the view's
// fonts and shades.
import { PALETTE, STAR_COLOUR } from './palette.js';
import { MOON_ORBIT_KM, auCircleRadius } from './geometry.js';
import { fillGlowingDiamond, fillGlowingDisc, glowReach } from './glow.js';
import { strokeVisibleCircle } from './arcs.js';
import { boxShows } from './bounds.js';
import { BODY, CRAFT, MARK, TEXT } from './sizes.js';

export { craftGlow } from './craft_pulse.js';

const TAU = Math.PI * 2;
const NO_DASH = [];

const devX = (f, sx) => f.panX + f.zoom * sx;
const devY = (f, sy) => f.panY + f.zoom * sy;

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
  const pad = TEXT.pad;
  if (!boxShows(f.area, f.W, f.H, devX(f, left) - pad, y - f.zoom * size - pad, devX(f, left + width) + pad,
    y + f.zoom * size * TEXT.descent + pad)) return;
  ctx.setTransform(f.zoom, 0, 0, f.zoom, x, y);
  ctx.font = f.fonts.get(size);
  ctx.textAlign = align;
  ctx.fillText(text, 0, 0);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}

// A central body, the Moon: disc with glow, then its label without glow.
export function drawBody(ctx, f, sx, sy, radius, colour, label) {
  if (!Number.isFinite(sx) || !Number.isFinite(sy)) return;
  fillGlowingDisc(ctx, devX(f, sx), devY(f, sy), f.zoom * radius, colour, colour, BODY.glowPerRadius * radius, f.W, f.H,
    f.shades);
  const size = BODY.labelFont * f.dpr;
  ctx.font = f.fonts.get(size);
  ctx.fillStyle = PALETTE.labelBright;
  sceneText(ctx, f, label, sx, sy + radius + BODY.labelGap * f.dpr, size, 'center', f.scene.labelWidth(ctx, label));
}

// Device box that a body at scene (sx, sy) and its label may paint, for repainting it alone.
export function bodyBox(f, sx, sy, radius, labelWidth, out) {
  const x = devX(f, sx);
  const y = devY(f, sy);
  const r = f.zoom * radius + glowReach(BODY.glowPerRadius * radius);
  const half = Math.max(r, (f.zoom * labelWidth) / 2 + TEXT.pad);
  out[0] = x - half;
  out[1] = y - r;
  out[2] = x + half;
  out[3] = y + Math.max(r, f.zoom * (radius + (BODY.labelGap + BODY.labelFont) * f.dpr) + TEXT.pad);
  return out;
}

// `kept` holds the path built for the frame key `key`.
function strokeTrack(ctx, f, end, colour, width, kept, key) {
  if (kept.key !== key) {
    const margin = f.zoom * width * 6 + 2; // half the width times the miter limit, and a pixel
    kept.path = f.scene.track.path(end, f, f.W, f.H, margin);
    kept.key = key;
  }
  ctx.strokeStyle = colour;
  ctx.lineWidth = f.zoom * width;
  ctx.stroke(kept.path);
}

// The whole path, then the travelled part through sample m.
function drawPaths(ctx, f) {
  const { dpr, scene } = f;
  strokeTrack(ctx, f, scene.track.xs.length - 1, PALETTE.pathDim, 1.5 * dpr, scene.paths.whole, f.viewKey);
  if (f.m > 0) strokeTrack(ctx, f, f.m, PALETTE.pathTraveled, 2 * dpr, scene.paths.travelled, f.layerKey);
}

function drawMoonOrbit(ctx, f) {
  const { dpr, scene } = f;
  ctx.strokeStyle = PALETTE.orbitRef;
  ctx.lineWidth = f.zoom * dpr;
  ctx.setLineDash([4 * dpr * f.zoom, 4 * dpr * f.zoom]);
  if (scene.moon) {
    const kept = scene.paths.moon;
    if (kept.key !== f.viewKey) {
      // Not cut to the canvas: its dashes run along the whole track.
      kept.path = scene.moon.path(scene.moon.xs.length - 1, f, f.W, f.H, Infinity);
      kept.key = f.viewKey;
    }
    ctx.stroke(kept.path);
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
  const marks = f.scene.marksFor(ctx, f.fonts);
  if (marks.length === 0) return;
  const { dpr, zoom } = f;
  const h = MARK.half * dpr;
  const reach = zoom * h + glowReach(MARK.glow * dpr);
  for (let i = 0; i < marks.length; i++) {
    const x = devX(f, marks[i].px);
    const y = devY(f, marks[i].py);
    if (!boxShows(f.area, f.W, f.H, x - reach, y - reach, x + reach, y + reach)) continue;
    fillGlowingDiamond(ctx, x, y, zoom * h, PALETTE.milestone, MARK.glow * dpr, f.W, f.H);
  }
  const F = MARK.font * dpr;
  for (let i = 0; i < marks.length; i++) {
    const { name, px, py, lx, b, w, moved } = marks[i];
    if (moved) {
      const ax = devX(f, px + h);
      const ay = devY(f, py);
      const bx = devX(f, lx);
      const by = devY(f, b - TEXT.middle * F);
      const x0 = Math.min(ax, bx) - 1;
      const y0 = Math.min(ay, by) - 1;
      if (boxShows(f.area, f.W, f.H, x0, y0, Math.max(ax, bx) + 1, Math.max(ay, by) + 1)) {
        ctx.globalAlpha = MARK.leaderAlpha;
        ctx.strokeStyle = PALETTE.milestoneLabel;
        ctx.lineWidth = MARK.leaderWidth * dpr * zoom;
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
    drawBody(ctx, f, cx, cy, BODY.earth * f.dpr, PALETTE.earth, 'Earth');
    return;
  }
  if (f.mode === 'sun_centered') {
    drawBody(ctx, f, cx, cy, BODY.sun * f.dpr, PALETTE.sun, 'Sun');
    drawAuCircle(ctx, f);
  } else {
    drawBody(ctx, f, cx, cy, BODY.earth * f.dpr, PALETTE.earth, 'Earth');
  }
  drawPaths(ctx, f);
  drawMarkers(ctx, f);
}

export function drawMoon(ctx, f) {
  drawBody(ctx, f, f.moonX, f.moonY, BODY.moon * f.dpr, PALETTE.moon, 'Moon');
}

// Device box that the Moon and its label may paint, into `out`.
export const moonBox = (f, labelWidth, out) => bodyBox(f, f.moonX, f.moonY, BODY.moon * f.dpr, labelWidth, out);

// Device box that the milestones (diamonds, glows, labels, leader lines) may paint, into `out`;
// an empty box (x0 > x1) without milestones.
export function markersBox(ctx, f, out) {
  const marks = f.scene.marksFor(ctx, f.fonts);
  out[0] = Infinity;
  out[1] = Infinity;
  out[2] = -Infinity;
  out[3] = -Infinity;
  const { dpr, zoom } = f;
  const reach = zoom * MARK.half * dpr + glowReach(MARK.glow * dpr);
  const F = MARK.font * dpr;
  const pad = TEXT.pad;
  for (const { px, py, lx, b, w } of marks) {
    const x = devX(f, px);
    const y = devY(f, py);
    out[0] = Math.min(out[0], x - reach);
    out[1] = Math.min(out[1], y - reach, devY(f, b - F) - pad);
    out[2] = Math.max(out[2], x + reach, devX(f, lx + w) + pad);
    out[3] = Math.max(out[3], y + reach, devY(f, b + TEXT.descent * F) + pad);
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

// The craft: disc with its pulsing glow (the frame's), then the outline circle without glow.
export function drawCraft(ctx, f) {
  if (!Number.isFinite(f.craftX) || !Number.isFinite(f.craftY)) return;
  const { dpr, zoom, W, H } = f;
  const x = devX(f, f.craftX);
  const y = devY(f, f.craftY);
  const blur = f.glow * dpr;
  const r = CRAFT.radius * dpr * zoom;
  fillGlowingDisc(ctx, x, y, r, PALETTE.spacecraft, PALETTE.spacecraftGlow, blur, W, H, f.shades);
  ctx.strokeStyle = PALETTE.spacecraft;
  ctx.lineWidth = CRAFT.ringWidth * dpr * zoom;
  strokeVisibleCircle(ctx, x, y, CRAFT.ring * dpr * zoom, W, H);
}

// Device box the craft may paint: its disc with the largest glow, or its ring with half its
// line width and two pixels.
export function craftBox(f, out) {
  const x = devX(f, f.craftX);
  const y = devY(f, f.craftY);
  const r = Math.max(CRAFT.radius * f.dpr * f.zoom + glowReach(CRAFT.glowMax * f.dpr),
    (CRAFT.ring + CRAFT.ringWidth / 2) * f.dpr * f.zoom + 2);
  out[0] = x - r;
  out[1] = y - r;
  out[2] = x + r;
  out[3] = y + r;
  return out;
}
