// Which milestones get a marker on the track, and where.
import { milestoneTime } from '../format.js';
import { timesOf } from '../track_points.js';
import { interpolateAt } from './geometry.js';

// Milestones not completed whose time lies within the track (both ends included), in the
// mission's order, with their scene place.
export function milestonePlaces(mission, points, toScreen) {
  if (!mission || points.length === 0) return [];
  const times = timesOf(points);
  const tFirst = times[0];
  const tLast = times[times.length - 1];
  const out = [];
  for (const ms of mission.milestones || []) {
    if (ms.status === 'completed') continue;
    const t = milestoneTime(mission.launch_date, ms.met_seconds, ms.date);
    // No time, or an unreadable one: no place rather than a marker at NaN.
    if (t == null || Number.isNaN(t) || t < tFirst || t > tLast) continue;
    const [px, py] = toScreen(interpolateAt(points, t).point);
    // Between samples without a position: nowhere to put it.
    if (Number.isFinite(px) && Number.isFinite(py)) out.push({ name: ms.name, px, py });
  }
  return out;
}
