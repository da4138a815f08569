// Values the cards and the detail panel derive from the records. Pure functions.
import { MISSING, fixed, milestoneTime } from './format.js';
import { hasPosition, nowIndex } from './track_points.js';

// The last point not after now, or the first when all lie ahead.
export function pointAtNow(points, now = Date.now()) {
  return points[nowIndex(points, now)];
}

// The length of the point's position, NaN unless all three coordinates are finite numbers.
export function pointDistance(p) {
  return hasPosition(p) ? Math.hypot(p.x, p.y, p.z) : NaN;
}

// "x, y, z M km", each to one decimal; MISSING unless all three are finite numbers.
export function positionText(p) {
  if (!Number.isFinite(pointDistance(p))) return MISSING;
  return `${fixed(p.x / 1e6, 1)}, ${fixed(p.y / 1e6, 1)}, ${fixed(p.z / 1e6, 1)} M km`;
}

export function frameWord(mission) {
  return mission.reference_frame === 'earth_centered' ? 'Earth' : 'Sun';
}

const contactIndexes = new WeakMap();

// The status's contacts by target, made at its first look-up and kept beside it (the status is
// not changed), so the cards of a redraw read its rows once between them.
function contactIndex(status) {
  let index = contactIndexes.get(status);
  if (index) return index;
  index = new Map();
  for (const station of status.stations) {
    for (const row of station.dishes) {
      if (row.target == null) continue;
      let contacts = index.get(row.target);
      if (!contacts) index.set(row.target, (contacts = []));
      contacts.push({ dish: row.dish, station: station.name, rtlt: row.rtlt_seconds });
    }
  }
  contactIndexes.set(status, index);
  return index;
}

// Every dish row tracking the mission, in the status's order. The list is shared: read it only.
export function dsnContactsFor(targetName, status) {
  if (!status) return [];
  return contactIndex(status).get(targetName) ?? [];
}

// A milestone whose time has come counts as completed whatever its stored status.
export function effectiveMilestoneStatus(milestone, launchDate, now = Date.now()) {
  const t = milestoneTime(launchDate, milestone.met_seconds, milestone.date);
  if (t != null && now >= t) return 'completed';
  return milestone.status;
}
