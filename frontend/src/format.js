// Display texts for numbers, times and mission states. No state; "now" is read at each call.
// A number that is not finite (null included, as the native side writes NaN and infinities)
// shows as MISSING; no text here is ever in exponent form.

export const MISSING = '—';

export const isFiniteNumber = (v) => typeof v === 'number' && Number.isFinite(v);

// A whole number in plain digits, also at 1e21 and above, where String() switches to exponents.
export function integerText(n) {
  return Math.abs(n) < 1e21 ? String(n) : BigInt(n).toString();
}

// `x` with exactly `digits` decimals: the stored value rounded, halves away from zero, a minus
// sign kept when a negative value rounds to zero. From 1e21 on every double is a whole number.
export function fixed(x, digits) {
  if (Math.abs(x) < 1e21) return x.toFixed(digits);
  const whole = BigInt(x).toString();
  return digits > 0 ? `${whole}.${'0'.repeat(digits)}` : whole;
}

// The shortest decimal text that reads back as `x`, laid out without an exponent.
export function plainDecimal(x) {
  const text = String(x);
  const e = text.indexOf('e');
  if (e < 0) return text;
  const sign = text[0] === '-' ? '-' : '';
  const digits = text.slice(sign.length, e).replace('.', '');
  const point = text.indexOf('.') < 0 ? e - sign.length : text.indexOf('.') - sign.length;
  const at = point + Number(text.slice(e + 1)); // digits before the decimal point
  if (at <= 0) return `${sign}0.${'0'.repeat(-at)}${digits}`;
  if (at >= digits.length) return `${sign}${digits}${'0'.repeat(at - digits.length)}`;
  return `${sign}${digits.slice(0, at)}.${digits.slice(at)}`;
}

function twoDigits(n) {
  return integerText(n).padStart(2, '0');
}

// Milliseconds since the epoch of an RFC 3339 text, NaN when it is none. Fractions beyond
// milliseconds are cut, and a leap second (second 60) reads as second 59 plus one second, so
// every engine reads the records' stamps alike.
const LEAP_SECOND = /^(\s*[+-]?\d+-\d+-\d+[Tt ]\s*\d+:\s*\d+:\s*)60(?!\d)/;

export function parseTime(text) {
  let s = String(text).replace(/(\.\d{3})\d+/, '$1');
  let leap = 0;
  if (LEAP_SECOND.test(s)) {
    s = s.replace(LEAP_SECOND, (_, head) => `${head}59`);
    leap = 1000;
  }
  return Date.parse(s) + leap;
}

// The most characters a text of the DSN status shows. Real ones are short: station names like
// "Goldstone", dish names like "DSS14", spacecraft codes like "EM2", bands like "Ka"; the
// targets are the mission list's codes, and mission names reach some forty characters. Past
// this a text is no name but a fault of the feed, and laying it out whole would freeze the page.
export const DISPLAY_TEXT_MAX = 64;

// `value` as a text of at most DISPLAY_TEXT_MAX characters (code points, so a pair of surrogates
// is never split): a longer one keeps its first DISPLAY_TEXT_MAX - 1 and ends in "…". Reads no
// more of the text than it keeps.
export function displayText(value) {
  const text = String(value);
  if (text.length <= DISPLAY_TEXT_MAX) return text;
  let at = 0;
  let cut = 0;
  for (let count = 0; at < text.length; count += 1) {
    if (count === DISPLAY_TEXT_MAX - 1) cut = at;
    if (count === DISPLAY_TEXT_MAX) return `${text.slice(0, cut)}…`;
    at += text.codePointAt(at) > 0xffff ? 2 : 1;
  }
  return text;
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
  if (!isFiniteNumber(d)) return MISSING;
  const a = Math.abs(d);
  if (a >= 1e9) return `${fixed(d / 1e9, bigDecimals)}B km`;
  if (a >= 1e6) return `${fixed(d / 1e6, bigDecimals)}M km`;
  if (a >= 1e3) return `${fixed(d / 1e3, 0)}K km`;
  return `${fixed(d, 0)} km`;
}

export function formatDistance(km) {
  return distanceText(km, 1);
}

export function formatDistancePrecise(km) {
  return distanceText(km, 2);
}

export function formatSpeed(kmS) {
  if (!isFiniteNumber(kmS)) return MISSING;
  return `${fixed(kmS, kmS >= 100 ? 0 : 2)} km/s`;
}

export function formatDataRate(bps) {
  if (!isFiniteNumber(bps)) return MISSING;
  if (bps >= 1e6) return `${fixed(bps / 1e6, 1)} Mbps`;
  if (bps >= 1e3) return `${fixed(bps / 1e3, 1)} kbps`;
  return `${fixed(bps, 0)} bps`;
}

export function formatDuration(seconds) {
  if (!isFiniteNumber(seconds)) return MISSING;
  if (seconds >= 3600) {
    const h = Math.floor(seconds / 3600);
    const mm = Math.floor((seconds % 3600) / 60);
    return `${integerText(h)}h ${twoDigits(mm)}m`;
  }
  if (seconds >= 60) {
    const m = Math.floor(seconds / 60);
    const ss = Math.floor(seconds % 60);
    return `${integerText(m)}m ${twoDigits(ss)}s`;
  }
  return `${fixed(seconds, 2)}s`;
}

export function formatClock(seconds) {
  if (!isFiniteNumber(seconds)) return MISSING;
  const d = Math.floor(seconds / 86400);
  const hh = twoDigits(Math.floor((seconds % 86400) / 3600));
  const mm = twoDigits(Math.floor((seconds % 3600) / 60));
  const ss = twoDigits(seconds % 60);
  return d > 0 ? `${integerText(d)}d ${hh}:${mm}:${ss}` : `${hh}:${mm}:${ss}`;
}

export function formatMet(launchDate) {
  const elapsed = Math.floor((Date.now() - parseTime(launchDate)) / 1000);
  if (!isFiniteNumber(elapsed)) return MISSING;
  return elapsed < 0 ? `T-${formatClock(-elapsed)}` : `T+${formatClock(elapsed)}`;
}

// The time of a milestone: its date when given, else launch plus its elapsed seconds, else null.
// NaN when a date cannot be read.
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
  if (!(s > 0) || !Number.isFinite(s)) return null;
  const d = Math.floor(s / 86400);
  const h = Math.floor((s % 86400) / 3600);
  const m = Math.floor((s % 3600) / 60);
  if (d > 30) return `~${integerText(Math.round(d / 30))}mo`;
  if (d > 0) return `${integerText(d)}d ${h}h`;
  if (h > 0) return `${h}h ${m}m`;
  return `${m}m`;
}

const two = (n) => String(n).padStart(2, '0');

// "YYYY-MM-DD HH:MM" in UTC, seconds dropped.
export function footerTime(ms) {
  const d = new Date(Math.floor(ms / 60000) * 60000);
  return `${String(d.getUTCFullYear()).padStart(4, '0')}-${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())} ` +
    `${two(d.getUTCHours())}:${two(d.getUTCMinutes())}`;
}

// A time of day in UTC, "HH:MM:SS UTC"; MISSING when the stamp cannot be read.
export function dsnTimeOfDay(timestamp) {
  const ms = parseTime(timestamp);
  return Number.isFinite(ms) ? `${new Date(ms).toISOString().slice(11, 19)} UTC` : MISSING;
}

// A speed in km/s with two decimals at any size, "12.34 km/s".
export function formatSpeedFixed(kmS) {
  return `${fixed(kmS, 2)} km/s`;
}

// An acceleration in km/s² as the unsigned m/s² text; the caller names the sign and leaves the
// line out unless `isFiniteNumber` holds.
export function accelMagnitude(kmS2) {
  return `${fixed(Math.abs(kmS2) * 1000, 4)} m/s²`;
}

// An acceleration in km/s² as m/s² with its sign, "+0.0012 m/s²".
export function formatSignedAccel(kmS2) {
  return `${kmS2 >= 0 ? '+' : '-'}${accelMagnitude(kmS2)}`;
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
