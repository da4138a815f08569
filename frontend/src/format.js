// Display texts for numbers, times and mission states. No state; "now" is read at each call.

// Every "N decimals" text is toFixed: it rounds the exact stored value, halves away from zero,
// and keeps the minus sign of a negative value that rounds to zero.

function twoDigits(n) {
  return String(n).padStart(2, '0');
}

// Milliseconds since the epoch of an RFC 3339 text. Fractions beyond milliseconds are cut
// before parsing, so every engine reads nanosecond stamps alike.
export function parseTime(text) {
  return Date.parse(String(text).replace(/(\.\d{3})\d+/, '$1'));
}

export function escapeHtml(text) {
  return String(text)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

function distanceText(d, bigDecimals) {
  const a = Math.abs(d);
  if (a >= 1e9) return `${(d / 1e9).toFixed(bigDecimals)}B km`;
  if (a >= 1e6) return `${(d / 1e6).toFixed(bigDecimals)}M km`;
  if (a >= 1e3) return `${(d / 1e3).toFixed(0)}K km`;
  return `${d.toFixed(0)} km`;
}

export function formatDistance(km) {
  return distanceText(km, 1);
}

export function formatDistancePrecise(km) {
  return distanceText(km, 2);
}

export function formatSpeed(kmS) {
  return kmS >= 100 ? `${kmS.toFixed(0)} km/s` : `${kmS.toFixed(2)} km/s`;
}

export function formatDataRate(bps) {
  if (bps >= 1e6) return `${(bps / 1e6).toFixed(1)} Mbps`;
  if (bps >= 1e3) return `${(bps / 1e3).toFixed(1)} kbps`;
  return `${bps.toFixed(0)} bps`;
}

export function formatDuration(seconds) {
  if (seconds >= 3600) {
    const h = Math.floor(seconds / 3600);
    const mm = Math.floor((seconds % 3600) / 60);
    return `${h}h ${twoDigits(mm)}m`;
  }
  if (seconds >= 60) {
    const m = Math.floor(seconds / 60);
    const ss = Math.floor(seconds % 60);
    return `${m}m ${twoDigits(ss)}s`;
  }
  return `${seconds.toFixed(2)}s`;
}

export function formatClock(seconds) {
  const d = Math.floor(seconds / 86400);
  const hh = twoDigits(Math.floor((seconds % 86400) / 3600));
  const mm = twoDigits(Math.floor((seconds % 3600) / 60));
  const ss = twoDigits(seconds % 60);
  return d > 0 ? `${d}d ${hh}:${mm}:${ss}` : `${hh}:${mm}:${ss}`;
}

export function formatMet(launchDate) {
  const elapsed = Math.floor((Date.now() - parseTime(launchDate)) / 1000);
  return elapsed < 0 ? `T-${formatClock(-elapsed)}` : `T+${formatClock(elapsed)}`;
}

// The time of a milestone: its date when given, else launch plus its elapsed seconds, else null.
export function milestoneTime(launchDate, metSeconds, date) {
  if (date != null && date !== '') return parseTime(date);
  if (metSeconds != null) return parseTime(launchDate) + metSeconds * 1000;
  return null;
}

// Time left until a milestone, or null when it has none or is due.
export function formatCountdown(launchDate, metSeconds, date) {
  const target = milestoneTime(launchDate, metSeconds, date);
  if (target == null) return null;
  const s = Math.floor((target - Date.now()) / 1000);
  if (!(s > 0)) return null;
  const d = Math.floor(s / 86400);
  const h = Math.floor((s % 86400) / 3600);
  const m = Math.floor((s % 3600) / 60);
  if (d > 30) return `~${Math.round(d / 30)}mo`;
  if (d > 0) return `${d}d ${h}h`;
  if (h > 0) return `${h}h ${m}m`;
  return `${m}m`;
}

const STATUS = {
  active: ['LIVE', 'var(--accent-green)'],
  cruise: ['EN ROUTE', 'var(--accent-blue)'],
  orbit: ['ORBITING', 'var(--accent-blue)'],
  extended: ['EXTENDED', 'var(--accent-amber)'],
  pre_launch: ['PRE-LAUNCH', 'var(--text-secondary)'],
  completed: ['COMPLETE', 'var(--text-dim)'],
  lost: ['LOST', 'var(--accent-red)'],
};

export function statusLabel(status) {
  return Object.hasOwn(STATUS, status) ? STATUS[status][0] : String(status).toUpperCase();
}

export function statusColor(status) {
  return Object.hasOwn(STATUS, status) ? STATUS[status][1] : 'var(--text-secondary)';
}
