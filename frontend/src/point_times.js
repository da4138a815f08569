// Sample times of a track, parsed once per list of points.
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
