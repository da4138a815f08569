// Stroked circles in device pixels, drawn only where they cross the canvas: a circle many
// canvases across (the Moon's orbit or the 1 AU circle deep in a zoom) is stroked along the
// arcs that can show, its dashes where the whole circle would put them.
import { ringTouches } from './bounds.js';

const TAU = Math.PI * 2;
// A circle shorter than this many canvas perimeters is stroked whole.
const WHOLE_BELOW_PERIMETERS = 4;

// Angles in [0, 2 pi) at which the circle crosses the lines x = a (vertical) or y = a.
function crossings(cx, cy, r, x0, y0, x1, y1, out) {
  for (const [a, vertical] of [[x0, true], [x1, true], [y0, false], [y1, false]]) {
    const d = (a - (vertical ? cx : cy)) / r;
    if (d < -1 || d > 1) continue;
    const base = vertical ? Math.acos(d) : Math.asin(d);
    const pair = vertical ? [base, -base] : [base, Math.PI - base];
    for (const t of pair) out.push(((t % TAU) + TAU) % TAU);
  }
}

// Stroke the circle about (cx, cy) of radius r with the context's line width and dash, on a
// W by H canvas. Returns whether anything was stroked.
export function strokeVisibleCircle(ctx, cx, cy, r, W, H) {
  const half = ctx.lineWidth / 2 + 1;
  if (!(r > 0) || !ringTouches(cx, cy, r - half, r + half, W, H)) return false;
  if (TAU * r < WHOLE_BELOW_PERIMETERS * 2 * (W + H)) {
    ctx.beginPath();
    ctx.arc(cx, cy, r, 0, TAU);
    ctx.stroke();
    return true;
  }
  const x0 = -half;
  const y0 = -half;
  const x1 = W + half;
  const y1 = H + half;
  const angles = [0, TAU];
  crossings(cx, cy, r, x0, y0, x1, y1, angles);
  angles.sort((a, b) => a - b);
  const offset = ctx.lineDashOffset;
  let drawn = false;
  for (let i = 1; i < angles.length; i++) {
    const a = angles[i - 1];
    const b = angles[i];
    if (b - a < 1e-12) continue;
    const mid = (a + b) / 2;
    const mx = cx + r * Math.cos(mid);
    const my = cy + r * Math.sin(mid);
    if (mx < x0 || mx > x1 || my < y0 || my > y1) continue;
    // The dash pattern runs from angle 0 along the circle.
    ctx.lineDashOffset = offset + r * a;
    ctx.beginPath();
    ctx.arc(cx, cy, r, a, b);
    ctx.stroke();
    drawn = true;
  }
  ctx.lineDashOffset = offset;
  return drawn;
}
