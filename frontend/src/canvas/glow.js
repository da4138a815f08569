// Filled shapes with a glow (the canvas shadow under them), in device pixels on a W by H
// canvas, at a cost that does not grow with their size:
// - a shape entirely outside the canvas, glow included, is not drawn;
// - a shape that covers the whole canvas is a plain fill of the canvas: its glow cannot show;
// - a large disc gets its glow as a ring of the same profile (a disc blurred by a Gaussian of
//   standard deviation blur / 2, as the canvas blurs a shadow), since the canvas's own blur
//   costs in proportion to the shape's area.
// Each function returns whether it drew anything.

import { diamondCovers, discCovers, nearestDistance, onCanvas } from './bounds.js';

const TAU = Math.PI * 2;

// How far beyond a shape its glow can change a pixel: the canvas's shadow fades out within
// three standard deviations (1.5 x the blur); four are allowed.
export const glowReach = (blur) => 2 * blur + 2;

// A disc at least this many standard deviations across has its glow drawn as a ring.
const RING_FROM_SIGMAS = 6;
const RING_STOPS = 24;

// 1 - erfc, Abramowitz and Stegun 7.1.26 (absolute error under 1.5e-7).
function erf(x) {
  const t = 1 / (1 + 0.3275911 * Math.abs(x));
  const y = 1 - ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) *
    t * Math.exp(-x * x);
  return x >= 0 ? y : -y;
}

// A disc of radius R blurred by a Gaussian of standard deviation s, at distance d from its
// centre: the integral over the disc's chords of the Gaussian across them.
export function blurredDisc(d, R, s) {
  const a = Math.max(-R, d - 6 * s);
  const b = Math.min(R, d + 6 * s);
  if (b <= a) return 0;
  const N = 48;
  const h = (b - a) / N;
  const k = 1 / (s * Math.sqrt(TAU));
  let acc = 0;
  for (let i = 0; i <= N; i++) {
    const x = a + i * h;
    const half = Math.sqrt(Math.max(0, R * R - x * x));
    const w = i === 0 || i === N ? 1 : i % 2 ? 4 : 2;
    acc += w * k * Math.exp(-((x - d) ** 2) / (2 * s * s)) * erf(half / (s * Math.SQRT2));
  }
  return (acc * h) / 3;
}

// "rgba(r, g, b, a)" or "#rrggbb" at `fraction` of its opacity, in steps of 1/1000; the texts are
// kept per colour, so a frame makes no new ones. Each view has its own.
const SHADE_STEPS = 1000;
export class Shades {
  #tables = new Map();

  of(colour, fraction) {
    let table = this.#tables.get(colour);
    if (!table) {
      const m = /rgba?\(([^)]*)\)/.exec(colour);
      const p = m ? m[1].split(',').map(Number) : [0, 2, 4].map((i) => parseInt(colour.slice(1 + i, 3 + i), 16));
      const alpha = p.length > 3 ? p[3] : 1;
      table = Array.from({ length: SHADE_STEPS + 1 },
        (_, k) => `rgba(${p[0]}, ${p[1]}, ${p[2]}, ${((alpha * k) / SHADE_STEPS).toFixed(4)})`);
      this.#tables.set(colour, table);
    }
    return table[Math.round(Math.min(1, Math.max(0, fraction)) * SHADE_STEPS)];
  }
}

function glowRing(ctx, x, y, r, glowColour, blur, shades) {
  const s = blur / 2;
  // From just inside the edge, so the disc's smoothed edge lies over glow as it does over a
  // shadow.
  const inner = Math.max(0, r - 2);
  const outer = r + 3 * s;
  const gradient = ctx.createRadialGradient(x, y, inner, x, y, outer);
  for (let i = 0; i <= RING_STOPS; i++) {
    const a = blurredDisc(inner + ((outer - inner) * i) / RING_STOPS, r, s);
    gradient.addColorStop(i / RING_STOPS, shades.of(glowColour, a));
  }
  ctx.fillStyle = gradient;
  ctx.beginPath();
  ctx.arc(x, y, outer, 0, TAU);
  ctx.arc(x, y, inner, 0, TAU, true);
  ctx.fill();
}

// A disc of radius r at (x, y) in `colour` with a glow of `glowColour` and `blur`; a large one's
// ring takes its colours from `shades` (made for the call when none is given).
export function fillGlowingDisc(ctx, x, y, r, colour, glowColour, blur, W, H, shades = null) {
  if (!(r > 0) || !Number.isFinite(x) || !Number.isFinite(y)) return false;
  const reach = r + (blur > 0 ? glowReach(blur) : 1);
  if (nearestDistance(x, y, W, H) > reach) return false;
  ctx.fillStyle = colour;
  if (discCovers(x, y, r, W, H)) {
    ctx.fillRect(0, 0, W, H);
    return true;
  }
  if (blur > 0 && 2 * r >= RING_FROM_SIGMAS * (blur / 2)) {
    glowRing(ctx, x, y, r, glowColour, blur, shades ?? new Shades());
    ctx.fillStyle = colour;
  } else if (blur > 0) {
    ctx.shadowColor = glowColour;
    ctx.shadowBlur = blur;
  }
  ctx.beginPath();
  ctx.arc(x, y, r, 0, TAU);
  ctx.fill();
  ctx.shadowBlur = 0;
  ctx.shadowColor = 'transparent';
  return true;
}

// A diamond of half-diagonal h about (x, y), as the milestone markers are.
export function fillGlowingDiamond(ctx, x, y, h, colour, blur, W, H) {
  if (!(h > 0) || !Number.isFinite(x) || !Number.isFinite(y)) return false;
  const reach = h + glowReach(blur);
  if (!onCanvas(x - reach, y - reach, x + reach, y + reach, W, H)) return false;
  ctx.fillStyle = colour;
  if (diamondCovers(x, y, h, W, H)) {
    ctx.fillRect(0, 0, W, H);
    return true;
  }
  ctx.shadowColor = colour;
  ctx.shadowBlur = blur;
  ctx.beginPath();
  ctx.moveTo(x, y - h);
  ctx.lineTo(x + h, y);
  ctx.lineTo(x, y + h);
  ctx.lineTo(x - h, y);
  ctx.closePath();
  ctx.fill();
  ctx.shadowBlur = 0;
  ctx.shadowColor = 'transparent';
  return true;
}
