// Values the cards and the detail panel derive from the records. Pure functions.
import { milestoneTime, parseTime } from './format.js';

// The last point not after now (scanning the whole list), or the first when all lie ahead.
export function pointAtNow(points, now = Date.now()) {
  let found = points[0];
  for (const p of points) {
    if (parseTime(p.timestamp) <= now) found = p;
  }
  return found;
}

export function pointDistance(p) {
  return Math.hypot(p.x, p.y, p.z);
}

export function frameWord(mission) {
  return mission.reference_frame === 'earth_centered' ? 'Earth' : 'Sun';
}

// An acceleration in km/s² as the unsigned m/s² text; the caller names the sign.
export function accelMagnitude(kmS2) {
  return `${(Math.abs(kmS2) * 1000).toFixed(4)} m/s²`;
}

// Every dish row tracking the mission, in the status's order.
export function dsnContactsFor(targetName, status) {
  if (!status) return [];
  const contacts = [];
  for (const station of status.stations) {
    for (const row of station.dishes) {
      if (row.target === targetName) {
        contacts.push({ dish: row.dish, station: station.name, rtlt: row.rtlt_seconds });
      }
    }
  }
  return contacts;
}

// A milestone whose time has come counts as completed whatever its stored status.
export function effectiveMilestoneStatus(milestone, launchDate, now = Date.now()) {
  const t = milestoneTime(launchDate, milestone.met_seconds, milestone.date);
  if (t != null && now >= t) return 'completed';
  return milestone.status;
}
