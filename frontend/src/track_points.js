// What the page reads off a track's samples: their times, parsed once per list of points, the
// sample at a time, and whether a sample has a position.
import { parseTime } from './format.js';

const times = new WeakMap();

// Milliseconds since the epoch of every point's timestamp, in list order.
export function timesOf(points) {
  let cached = times.get(points);
  if (!cached || cached.length !== points.length) {
    cached = new Float64Array(points.length);
    for (let i = 0; i < points.length; i++) cached[i] = parseTime(points[i].timestamp);
    times.set(points, cached);
  }
  return cached;
}

// The largest index whose time is not after t (scanning the whole list); 0 when none is.
export function nowIndex(points, t) {
  const times = timesOf(points);
  let m = 0;
  for (let i = 0; i < times.length; i++) if (times[i] <= t) m = i;
  return m;
}

// A sample's position is usable only when all three coordinates are finite numbers (the
// native side writes a non-finite one as null).
export function hasPosition(p) {
  return Number.isFinite(p.x) && Number.isFinite(p.y) && Number.isFinite(p.z);
}
