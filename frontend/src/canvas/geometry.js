// Scene geometry of the two views: projection, scales, interpolation along a track.
import { hasPosition, timesOf } from '../track_points.js';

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
// Between a and b; weighed apart where their difference overflows.
function lerp(a, b, f) {
  const d = coord(b) - coord(a);
  return d > -Infinity && d < Infinity ? coord(a) + d * f : coord(a) * (1 - f) + coord(b) * f;
}

// Mean Moon longitude in radians at time t (ms).
export function meanMoonAngle(t) {
  const days = (t - J2000_MS) / DAY_MS;
  return ((MOON_EPOCH_DEG + (360 * days) / MOON_PERIOD_DAYS) * Math.PI) / 180;
}

// The largest √(X² + Y²) over the points with a position, X and Y their coordinates in the
// view's plane at scale u.
function farthest(points, planeX, planeY, u) {
  let r = 0;
  for (let i = 0; i < points.length; i++) {
    const p = points[i];
    if (!hasPosition(p)) continue;
    const d = Math.hypot(planeX(p, u), planeY(p, u));
    if (d > r) r = d;
  }
  return r;
}

// The farthest point's distance as [u, that distance at scale u]. The squares are summed while
// they stay in range; when the largest overflows, or is too small for its square, Math.hypot
// takes the distances at a scale u that keeps them, and the view's scale over them, finite.
const SMALL = 2 ** -450;
function reach(points, planeX, planeY) {
  let r2 = 0;
  for (let i = 0; i < points.length; i++) {
    const p = points[i];
    if (!hasPosition(p)) continue;
    const X = planeX(p, 1);
    const Y = planeY(p, 1);
    const d = X * X + Y * Y;
    if (d > r2) r2 = d;
  }
  if (r2 >= SMALL && r2 < Infinity) return [1, Math.sqrt(r2)];
  const r = farthest(points, planeX, planeY, 1);
  // Halved, no distance of finite coordinates overflows.
  if (r === Infinity) return [0.5, farthest(points, planeX, planeY, 0.5)];
  if (r > 0 && r < SMALL) return [2 ** 600, farthest(points, planeX, planeY, 2 ** 600)];
  return [1, r];
}

// Plane coordinates of a sample at scale u: x and the projected y (cislunar) or y.
const scaledX = (p, u) => u * p.x;
const eclipticY = (p, u) => u * p.y * COS_OBLIQUITY + u * p.z * SIN_OBLIQUITY;
const scaledY = (p, u) => u * p.y;

// A view's mapping: centre (cx, cy), s pixels per km (for the circles), and each sample at the
// centre plus its plane coordinates at scale u times su = s / u pixels, so no product overflows.
function viewFrame(cx, cy, u, su, planeX, planeY) {
  const sx = (p) => cx + planeX(p, u) * su;
  const sy = (p) => cy - planeY(p, u) * su;
  return { cx, cy, s: su * u, sx, sy, toScreen: (p) => [sx(p), sy(p)] };
}

// Cislunar view: Earth at 35% across, the farthest projected point at 0.3825 of the shorter
// side, never less range than 420,000 km. Right and up are positive. Samples without a
// position do not count.
export function cislunarFrame(points, W, H) {
  let [u, r] = reach(points, scaledX, eclipticY);
  // A tiny track is inside the least range anyway.
  if (u > 1) [u, r] = [1, 0];
  const rmax = Math.max(r, CISLUNAR_MIN_RANGE_KM * u);
  return viewFrame(0.35 * W, 0.5 * H, u, (Math.min(W, H) * 0.85 * 0.45) / rmax, scaledX, eclipticY);
}

// Generic view: the central body at 45% across, x and y as they are; none when every point
// lies on the centre or has no position.
export function genericFrame(points, W, H) {
  const [u, rmax] = reach(points, scaledX, scaledY);
  if (!(rmax > 0)) return null;
  return viewFrame(0.45 * W, 0.5 * H, u, (Math.min(W, H) * 0.38) / rmax, scaledX, scaledY);
}

// The 1 AU circle's radius in device pixels, or none when it would be too small or too large
// to help (judged before zoom).
export function auCircleRadius(s, W, H) {
  const rho = AU_KM * s;
  return rho > 20 && rho < 0.9 * Math.min(W, H) ? rho : null;
}
