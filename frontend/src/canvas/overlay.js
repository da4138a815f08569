// The text overlay over the view: mission name and present state at the upper left, the time
// of the sample shown at the lower right.
import { Fonts, PALETTE, fontText } from './palette.js';
import {
  fixed,
  footerTime,
  formatClock,
  formatDistancePrecise,
  formatSignedAccel,
  formatSpeedFixed,
  parseTime,
} from '../format.js';
import { hasPosition } from '../track_points.js';
import { OVERLAY } from './sizes.js';

const ELLIPSIS = '…';

// Whole seconds since launch at now (ms); NaN without a readable launch date.
const elapsedSeconds = (mission, now) => Math.floor((now - parseTime(mission.launch_date)) / 1000);

// The straight distance from the frame's centre, also where it is beyond the largest number
// (then in billions of km, as any distance from 1e9 km on).
function distanceText({ x, y, z }) {
  const d = Math.hypot(x, y, z);
  return d < Infinity ? formatDistancePrecise(d) : `${fixed(Math.hypot(x / 1e9, y / 1e9, z / 1e9), 2)}B km`;
}

// The overlay's texts for a mission and its current sample at time now (ms). A sample without
// a position has no distance or speed line; a missing speed has no speed line.
export function overlayText(mission, point, now) {
  const lines = [];
  if (hasPosition(point)) {
    lines.push(`Distance: ${distanceText(point)}`);
    if (Number.isFinite(point.speed_km_s)) lines.push(`Speed: ${formatSpeedFixed(point.speed_km_s)}`);
  }
  const acc = point.acceleration_km_s2;
  if (Number.isFinite(acc)) lines.push(`Accel: ${formatSignedAccel(acc)}`);
  if (mission.status === 'active') {
    const met = elapsedSeconds(mission, now);
    if (met > 0) lines.push(`MET: T+${formatClock(met)}`);
  }
  return {
    name: mission.name,
    lines,
    footer: `Est. from ${footerTime(parseTime(point.timestamp))} UTC`,
  };
}

// The overlay's texts, made anew only when the mission, the sample or the elapsed second
// changes, so a frame between those allocates nothing.
export class OverlayTexts {
  #mission = null;
  #point = null;
  #second = NaN;
  #text = null;

  get(mission, point, now) {
    const second = mission.status === 'active' ? elapsedSeconds(mission, now) : 0;
    if (mission !== this.#mission || point !== this.#point || second !== this.#second || !this.#text) {
      this.#mission = mission;
      this.#point = point;
      this.#second = second;
      this.#text = overlayText(mission, point, now);
    }
    return this.#text;
  }

  clear() {
    this.#text = null;
    this.#mission = null;
    this.#point = null;
  }
}

// The longest start of `text` that fits `max` pixels in the context's font, ended with "…"
// when cut.
export function fitText(ctx, text, max) {
  if (ctx.measureText(text).width <= max) return text;
  const chars = Array.from(text);
  let lo = 0;
  let hi = chars.length;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (ctx.measureText(chars.slice(0, mid).join('') + ELLIPSIS).width <= max) lo = mid;
    else hi = mid - 1;
  }
  return chars.slice(0, lo).join('') + ELLIPSIS;
}

// Where the overlay goes on a W by H canvas, for each view: the name as drawn (cut to the
// canvas, with the left margin kept on the right too) for the last name, width and font, and
// the boxes the overlay paints for the last texts and sizes.
export class OverlayLayout {
  constructor(fonts = new Fonts()) {
    this.fonts = fonts;
  }

  #fitted = { text: '', max: 0, font: '', result: '' };
  #measured = { text: null, W: 0, H: 0, dpr: 0, left: [0, 0, 0, 0], footer: [0, 0, 0, 0] };

  name(ctx, text, max, font) {
    const f = this.#fitted;
    if (f.text !== text || f.max !== max || f.font !== font) {
      f.text = text;
      f.max = max;
      f.font = font;
      f.result = fitText(ctx, text, max);
    }
    return f.result;
  }

  // Device boxes the overlay paints, the upper left column and the footer, as [x0, y0, x1, y1]
  // into `left` and `footer`; measured again only for new texts or sizes.
  boxes(ctx, W, H, text, dpr, left, footer) {
    const m = this.#measured;
    if (m.text !== text || m.W !== W || m.H !== H || m.dpr !== dpr) {
      m.text = text;
      m.W = W;
      m.H = H;
      m.dpr = dpr;
      measureBoxes(ctx, W, H, text, dpr, this, m.left, m.footer);
    }
    for (let i = 0; i < 4; i++) {
      left[i] = m.left[i];
      footer[i] = m.footer[i];
    }
  }
}

// A font, kept by the layout when there is one.
const fontOf = (layout, px, bold = false) => (layout ? layout.fonts.get(px, bold) : fontText(px, bold));

// The name cut to `max` pixels: remembered by the layout when there is one.
const fittedName = (ctx, layout, text, max, font) =>
  (layout ? layout.name(ctx, text, max, font) : fitText(ctx, text, max));

export function drawOverlayText(ctx, W, H, text, dpr, layout = null) {
  drawOverlayLeft(ctx, W, text, dpr, layout);
  drawOverlayFooter(ctx, W, H, text, dpr, layout);
}

// The upper left column: the name and the lines.
export function drawOverlayLeft(ctx, W, text, dpr, layout = null) {
  const x = OVERLAY.left * dpr;
  const step = OVERLAY.step * dpr;
  let y = OVERLAY.top * dpr;
  ctx.textAlign = 'left';
  ctx.fillStyle = PALETTE.labelBright;
  const font = fontOf(layout, OVERLAY.nameFont * dpr, true);
  ctx.font = font;
  ctx.fillText(fittedName(ctx, layout, text.name, W - 2 * x, font), x, y);
  y += OVERLAY.nameStep * step;
  ctx.font = fontOf(layout, OVERLAY.lineFont * dpr);
  ctx.fillStyle = PALETTE.label;
  const { lines } = text;
  for (let i = 0; i < lines.length; i++) {
    ctx.fillText(lines[i], x, y);
    y += step;
  }
}

export function drawOverlayFooter(ctx, W, H, text, dpr, layout = null) {
  ctx.textAlign = 'right';
  ctx.fillStyle = PALETTE.label;
  ctx.font = fontOf(layout, OVERLAY.footerFont * dpr);
  ctx.fillText(text.footer, W - OVERLAY.footerInset * dpr, H - OVERLAY.footerInset * dpr);
}

// The boxes of the two parts as drawn above, into `left` and `footer`.
function measureBoxes(ctx, W, H, text, dpr, layout, left, footer) {
  const x = OVERLAY.left * dpr;
  const step = OVERLAY.step * dpr;
  const font = fontOf(layout, OVERLAY.nameFont * dpr, true);
  ctx.font = font;
  let width = ctx.measureText(fittedName(ctx, layout, text.name, W - 2 * x, font)).width;
  ctx.font = fontOf(layout, OVERLAY.lineFont * dpr);
  const { lines } = text;
  for (let i = 0; i < lines.length; i++) width = Math.max(width, ctx.measureText(lines[i]).width);
  // Glyphs reach a little past their advance and below the baseline.
  const pad = OVERLAY.pad * dpr;
  left[0] = 0;
  left[1] = 0;
  left[2] = x + width + pad;
  left[3] = OVERLAY.top * dpr + OVERLAY.nameStep * step + Math.max(0, text.lines.length - 1) * step + pad;
  const inset = OVERLAY.footerInset * dpr;
  ctx.font = fontOf(layout, OVERLAY.footerFont * dpr);
  footer[0] = W - inset - ctx.measureText(text.footer).width - pad;
  footer[1] = H - inset - OVERLAY.footerFont * dpr - pad;
  footer[2] = W;
  footer[3] = H;
}
