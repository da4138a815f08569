// Which milestones get a marker on the track, and where.
import { parseTimeMs, timesOf } from './time.js';
import { interpolateAt } from './geometry.js';

// Milestones not completed whose time lies within the track (both ends included), in the
// mission's order, with their scene place.
export function milestonePlaces(mission, points, toScreen) {
  if (!mission || points.length === 0) return [];
  const times = timesOf(points);
  const tFirst = times[0];
  const tLast = times[times.length - 1];
  const launch = parseTimeMs(mission.launch_date);
  const out = [];
  for (const ms of mission.milestones || []) {
    if (ms.status === 'completed') continue;
    let t;
    if (ms.date != null) t = parseTimeMs(ms.date);
    else if (ms.met_seconds != null) t = launch + ms.met_seconds * 1000;
    else continue;
    // An unreadable date gives no place rather than a marker at NaN.
    if (Number.isNaN(t) || t < tFirst || t > tLast) continue;
    const [px, py] = toScreen(interpolateAt(points, t).point);
    out.push({ name: ms.name, px, py });
  }
  return out;
}
