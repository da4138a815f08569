// Scene geometry of the two views: projection, scales, interpolation along a track.
import { timesOf } from '../point_times.js';

// Cosine and sine of the J2000 mean obliquity of the ecliptic (23.4392911 degrees).
const COS_OBLIQUITY = 0.9174820620691818;
const SIN_OBLIQUITY = 0.3977771559319137;

export const MOON_ORBIT_KM = 384400;
export const AU_KM = 149597870;
const CISLUNAR_MIN_RANGE_KM = 420000;
const J2000_MS = 946728000000; // 2000-01-01 12:00:00 UTC
const DAY_MS = 86400000;
const MOON_PERIOD_DAYS = 27.321661;
const MOON_EPOCH_DEG = 218.3165;

export function projectEcliptic(point) {
  return [point.x, point.y * COS_OBLIQUITY + point.z * SIN_OBLIQUITY];
}

// A sample's position is usable only when all three coordinates are finite numbers (the
// native side writes a non-finite one as null).
export function hasPosition(p) {
  return Number.isFinite(p.x) && Number.isFinite(p.y) && Number.isFinite(p.z);
}

// Position on the track at time t (ms) and the index of the sample before it. Written into
// `out` when given, so a frame allocates nothing; NaN coordinates when a neighbour has no
// position.
export function interpolateAt(points, t, out = { point: { x: 0, y: 0, z: 0 }, index: 0 }) {
  const times = timesOf(points);
  const last = points.length - 1;
  let lower = 0;
  for (let i = 0; i <= last && times[i] <= t; i++) lower = i;
  const upper = lower < last ? lower + 1 : lower;
  const a = points[lower];
  const b = points[upper];
  let f = upper === lower ? 0 : (t - times[lower]) / (times[upper] - times[lower]);
  f = f > 1 ? 1 : f > 0 ? f : 0;
  const p = out.point;
  if (f === 0) {
    p.x = coord(a.x); p.y = coord(a.y); p.z = coord(a.z);
  } else {
    p.x = lerp(a.x, b.x, f); p.y = lerp(a.y, b.y, f); p.z = lerp(a.z, b.z, f);
  }
  out.index = lower;
  return out;
}

const coord = (v) => (Number.isFinite(v) ? v : NaN);
const lerp = (a, b, f) => coord(a) + (coord(b) - coord(a)) * f;

// The largest index whose time is not after t; 0 when none is.
export function nowIndex(points, t) {
  const times = timesOf(points);
  let m = 0;
  for (let i = 0; i < times.length; i++) if (times[i] <= t) m = i;
  return m;
}

// Mean Moon longitude in radians at time t (ms).
export function meanMoonAngle(t) {
  const days = (t - J2000_MS) / DAY_MS;
  return ((MOON_EPOCH_DEG + (360 * days) / MOON_PERIOD_DAYS) * Math.PI) / 180;
}

// Cislunar view: Earth at 35% across, the farthest projected point at 0.3825 of the shorter
// side, never less range than 420,000 km. Right and up are positive. Samples without a
// position do not count.
export function cislunarFrame(points, W, H) {
  let r2 = 0;
  for (const p of points) {
    if (!hasPosition(p)) continue;
    const [X, Y] = projectEcliptic(p);
    const d = X * X + Y * Y;
    if (d > r2) r2 = d;
  }
  const rmax = Math.max(Math.sqrt(r2), CISLUNAR_MIN_RANGE_KM);
  const cx = 0.35 * W;
  const cy = 0.5 * H;
  const s = (Math.min(W, H) * 0.85 * 0.45) / rmax;
  const sx = (p) => cx + p.x * s;
  const sy = (p) => cy - (p.y * COS_OBLIQUITY + p.z * SIN_OBLIQUITY) * s;
  return { cx, cy, s, sx, sy, toScreen: (p) => [sx(p), sy(p)] };
}

// Generic view: the central body at 45% across, x and y as they are; none when every point
// lies on the centre or has no position.
export function genericFrame(points, W, H) {
  let r2 = 0;
  for (const p of points) {
    if (!hasPosition(p)) continue;
    const d = p.x * p.x + p.y * p.y;
    if (d > r2) r2 = d;
  }
  const rmax = Math.sqrt(r2);
  if (!(rmax > 0) || !Number.isFinite(rmax)) return null;
  const cx = 0.45 * W;
  const cy = 0.5 * H;
  const s = (Math.min(W, H) * 0.38) / rmax;
  const sx = (p) => cx + p.x * s;
  const sy = (p) => cy - p.y * s;
  return { cx, cy, s, sx, sy, toScreen: (p) => [sx(p), sy(p)] };
}

// The 1 AU circle's radius in device pixels, or none when it would be too small or too large
// to help (judged before zoom).
export function auCircleRadius(s, W, H) {
  const rho = AU_KM * s;
  return rho > 20 && rho < 0.9 * Math.min(W, H) ? rho : null;
}
