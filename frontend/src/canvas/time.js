// RFC 3339 date-times to milliseconds since the Unix epoch.

const RFC3339 = /^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:([Zz])|([+-])(\d{2}):(\d{2}))$/;

const DAY_MS = 86400000;

// Days from 1970-01-01 to a proleptic Gregorian date (month 1-12).
function daysFromCivil(y, m, d) {
  const yy = m <= 2 ? y - 1 : y;
  const era = Math.floor(yy / 400);
  const yoe = yy - era * 400;
  const doy = Math.floor((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5) + d - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

// Digits of text from a to b as a number, or NaN.
function digits(text, a, b) {
  let v = 0;
  for (let i = a; i < b; i++) {
    const c = text.charCodeAt(i) - 48;
    if (c < 0 || c > 9) return NaN;
    v = v * 10 + c;
  }
  return v;
}

// The writer's own form, "YYYY-MM-DDTHH:MM:SS[.f...]Z", read without a regular expression:
// a track has thousands of them.
function parseUtcFast(text) {
  const n = text.length;
  if (n < 20 || text[4] !== '-' || text[7] !== '-' || text[10] !== 'T' || text[13] !== ':' ||
      text[16] !== ':' || text[n - 1] !== 'Z') return NaN;
  const y = digits(text, 0, 4);
  const mo = digits(text, 5, 7);
  const d = digits(text, 8, 10);
  const h = digits(text, 11, 13);
  const mi = digits(text, 14, 16);
  const s = digits(text, 17, 19);
  let frac = 0;
  if (n > 20) {
    if (text[19] !== '.' || n === 21) return NaN;
    frac = digits(text, 20, n - 1) / 10 ** (n - 21) * 1000;
  }
  return fieldsToMs(y, mo, d, h, mi, s, frac);
}

function fieldsToMs(y, mo, d, h, mi, s, fracMs) {
  if (!(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h <= 23 && mi <= 59 && s <= 60)) return NaN;
  return daysFromCivil(y, mo, d) * DAY_MS + ((h * 60 + mi) * 60 + s) * 1000 + fracMs;
}

// NaN for a text that is not a date-time. Fractions finer than a millisecond are kept as a
// fraction, so a 9-digit timestamp parses the same everywhere.
export function parseTimeMs(text) {
  if (typeof text !== 'string') return NaN;
  const fast = parseUtcFast(text);
  if (!Number.isNaN(fast)) return fast;
  const m = RFC3339.exec(text);
  if (!m) return NaN;
  const frac = m[7] ? Number(`0.${m[7]}`) * 1000 : 0;
  const offset = m[8] ? 0 : (m[9] === '-' ? -1 : 1) * (+m[10] * 60 + +m[11]) * 60000;
  return fieldsToMs(+m[1], +m[2], +m[3], +m[4], +m[5], +m[6], frac) - offset;
}

const times = new WeakMap();

// The points' times, parsed once per list.
export function timesOf(points) {
  let cached = times.get(points);
  if (!cached || cached.length !== points.length) {
    cached = new Float64Array(points.length);
    for (let i = 0; i < points.length; i++) cached[i] = parseTimeMs(points[i].timestamp);
    times.set(points, cached);
  }
  return cached;
}
