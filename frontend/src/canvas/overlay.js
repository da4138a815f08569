// The text overlay over the view: mission name and present state at the upper left, the time
// of the sample shown at the lower right.
import { PALETTE, canvasFont } from './palette.js';
import { formatClock, formatDistancePrecise, parseTime } from '../format.js';

const two = (n) => String(n).padStart(2, '0');

// "YYYY-MM-DD HH:MM" in UTC, seconds dropped.
export function footerTime(ms) {
  const d = new Date(Math.floor(ms / 60000) * 60000);
  return `${String(d.getUTCFullYear()).padStart(4, '0')}-${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())} ` +
    `${two(d.getUTCHours())}:${two(d.getUTCMinutes())}`;
}

// The overlay's texts for a mission and its current sample at time now (ms).
export function overlayText(mission, point, now) {
  const lines = [];
  const dist = Math.sqrt(point.x * point.x + point.y * point.y + point.z * point.z);
  lines.push(`Distance: ${formatDistancePrecise(dist)}`);
  lines.push(`Speed: ${point.speed_km_s.toFixed(2)} km/s`);
  const acc = point.acceleration_km_s2;
  if (acc != null) lines.push(`Accel: ${acc >= 0 ? '+' : ''}${(acc * 1000).toFixed(4)} m/s²`);
  if (mission.status === 'active') {
    const met = Math.floor((now - parseTime(mission.launch_date)) / 1000);
    if (met > 0) lines.push(`MET: T+${formatClock(met)}`);
  }
  return {
    name: mission.name,
    lines,
    footer: `Est. from ${footerTime(parseTime(point.timestamp))} UTC`,
  };
}

export function drawOverlayText(ctx, W, H, text, dpr) {
  const x = 20 * dpr;
  let y = 28 * dpr;
  const step = 18 * dpr;
  ctx.textAlign = 'left';
  ctx.fillStyle = PALETTE.labelBright;
  ctx.font = canvasFont(13 * dpr, true);
  ctx.fillText(text.name, x, y);
  y += 1.2 * step;
  ctx.font = canvasFont(10 * dpr);
  ctx.fillStyle = PALETTE.label;
  for (const line of text.lines) {
    ctx.fillText(line, x, y);
    y += step;
  }
  ctx.textAlign = 'right';
  ctx.font = canvasFont(9 * dpr);
  ctx.fillText(text.footer, W - 15 * dpr, H - 15 * dpr);
}
