import assert from 'node:assert/strict';
import { afterEach, beforeEach, mock, test } from 'node:test';

import {
  DISPLAY_TEXT_MAX,
  displayText,
  escapeHtml,
  formatClock,
  formatCountdown,
  formatDataRate,
  formatDistance,
  formatDistancePrecise,
  formatDuration,
  formatMet,
  formatSpeed,
  parseTime,
  plainDecimal,
  statusColor,
  statusLabel,
} from '../../src/format.js';

const NOW = Date.parse('2026-04-03T12:00:00Z');
const iso = (ms) => new Date(ms).toISOString();
const ahead = (seconds) => iso(NOW + seconds * 1000);
const DAY = 86400;

beforeEach(() => mock.timers.enable({ apis: ['Date'], now: NOW }));
afterEach(() => mock.timers.reset());

test('every display form, edges included', () => {
  const cases = [
    [formatDistance, [1500000000], '1.5B km'],
    [formatDistance, [384400], '384K km'],
    [formatDistance, [999.4], '999 km'],
    [formatDistance, [999.5], '1000 km'],
    [formatDistance, [999999], '1000K km'],
    [formatDistance, [999960000], '1000.0M km'],
    [formatDistance, [-2000000], '-2.0M km'],
    [formatDistancePrecise, [1234567890], '1.23B km'],
    [formatDistancePrecise, [384400], '384K km'],
    [formatDistancePrecise, [999999], '1000K km'],
    [formatSpeed, [10.5], '10.50 km/s'],
    [formatSpeed, [99.996], '100.00 km/s'],
    [formatSpeed, [100], '100 km/s'],
    [formatSpeed, [150.4], '150 km/s'],
    [formatDataRate, [2000000], '2.0 Mbps'],
    [formatDataRate, [1500], '1.5 kbps'],
    [formatDataRate, [160], '160 bps'],
    [formatDuration, [5025.3], '1h 23m'],
    [formatDuration, [3600], '1h 00m'],
    [formatDuration, [125.7], '2m 05s'],
    [formatDuration, [60], '1m 00s'],
    [formatDuration, [59.999], '60.00s'],
    [formatDuration, [2.5], '2.50s'],
    [formatClock, [0], '00:00:00'],
    [formatClock, [86400], '1d 00:00:00'],
    [formatClock, [90061], '1d 01:01:01'],
    [formatClock, [400 * DAY + 5], '400d 00:00:05'],
    [formatMet, [iso(NOW + 500)], 'T-00:00:01'],
    [formatMet, [iso(NOW - 400)], 'T+00:00:00'],
    [formatMet, [iso(NOW - 90061000)], 'T+1d 01:01:01'],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ahead(45 * DAY + 60)], '~2mo'],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ahead(31 * DAY + 60)], '~1mo'],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ahead(30 * DAY + 5 * 3600 + 60)], '30d 5h'],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ahead(5 * 3600 + 7 * 60 + 30)], '5h 7m'],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ahead(59)], '0m'],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ahead(0)], null],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ahead(-10)], null],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, null], null],
    [formatCountdown, ['2026-01-01T00:00:00Z', null, ''], null],
    // Elapsed seconds from launch when there is no date; the date wins when both are given.
    [formatCountdown, [iso(NOW), 2 * 3600 + 60, null], '2h 1m'],
    [formatCountdown, [iso(NOW), 2 * 3600 + 60, ''], '2h 1m'],
    [formatCountdown, [iso(NOW), 2 * 3600 + 60, ahead(5 * 60)], '5m'],
    [statusLabel, ['active'], 'LIVE'],
    [statusLabel, ['cruise'], 'EN ROUTE'],
    [statusLabel, ['orbit'], 'ORBITING'],
    [statusLabel, ['extended'], 'EXTENDED'],
    [statusLabel, ['pre_launch'], 'PRE-LAUNCH'],
    [statusLabel, ['completed'], 'COMPLETE'],
    [statusLabel, ['lost'], 'LOST'],
    [statusLabel, ['scrubbed'], 'SCRUBBED'],
    [statusLabel, ['toString'], 'TOSTRING'],
    [statusColor, ['active'], 'var(--accent-green)'],
    [statusColor, ['cruise'], 'var(--accent-blue)'],
    [statusColor, ['orbit'], 'var(--accent-blue)'],
    [statusColor, ['extended'], 'var(--accent-amber)'],
    [statusColor, ['pre_launch'], 'var(--text-secondary)'],
    [statusColor, ['completed'], 'var(--text-dim)'],
    [statusColor, ['lost'], 'var(--accent-red)'],
    [statusColor, ['scrubbed'], 'var(--text-secondary)'],
  ];
  for (const [fn, args, expected] of cases) {
    assert.equal(fn(...args), expected, `${fn.name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
  }
});

test('escapeHtml escapes the ampersand first, so an entity is escaped once more', () => {
  assert.equal(escapeHtml('<b>"Tom" & \'Jerry\'</b>'), '&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;');
  assert.equal(escapeHtml('&lt;'), '&amp;lt;');
  assert.equal(escapeHtml('Mars — “Jezero” ▲'), 'Mars — “Jezero” ▲');
});

test('displayText cuts a text past DISPLAY_TEXT_MAX characters with "…", never inside a character', () => {
  const max = DISPLAY_TEXT_MAX;
  const rocket = '\u{1F680}'; // two UTF-16 units, one character
  const cases = [
    ['Goldstone', 'Goldstone'],
    ['', ''],
    [42, '42'],
    [null, 'null'],
    ['a'.repeat(max), 'a'.repeat(max)],
    ['a'.repeat(max + 1), `${'a'.repeat(max - 1)}…`],
    ['W'.repeat(1_000_000), `${'W'.repeat(max - 1)}…`],
    // Longer than the maximum in units, not in characters: kept whole.
    [rocket.repeat(max), rocket.repeat(max)],
    [rocket.repeat(max + 1), `${rocket.repeat(max - 1)}…`],
    [`${'a'.repeat(max - 2)}${rocket}bc`, `${'a'.repeat(max - 2)}${rocket}…`],
  ];
  for (const [input, shown] of cases) {
    assert.equal(displayText(input), shown, String(input).slice(0, 80));
  }
  // Cut before escaping, an entity stays whole.
  assert.equal(escapeHtml(displayText(`${'&'.repeat(max)}<`)), `${'&amp;'.repeat(max - 1)}…`);
});

test('parseTime reads stamps with up to nine fraction digits', () => {
  assert.equal(parseTime('2026-04-01T22:35:12Z'), Date.UTC(2026, 3, 1, 22, 35, 12));
  assert.equal(parseTime('2026-04-01T22:35:12.5Z'), Date.UTC(2026, 3, 1, 22, 35, 12, 500));
  assert.equal(parseTime('2026-04-01T22:35:12.123456789Z'), Date.UTC(2026, 3, 1, 22, 35, 12, 123));
});

test('a value that is not a finite number shows as a dash, never as 0 or a throw', () => {
  const numeric = [formatDistance, formatDistancePrecise, formatSpeed, formatDataRate, formatDuration, formatClock];
  for (const fn of numeric) {
    for (const v of [null, undefined, NaN, Infinity, -Infinity]) assert.equal(fn(v), '—', `${fn.name}(${v})`);
  }
  assert.equal(formatMet('not a date'), '—');
  assert.equal(formatCountdown('2026-01-01T00:00:00Z', NaN, null), null);
  assert.equal(formatCountdown('2026-01-01T00:00:00Z', null, 'not a date'), null);
});

test('numbers are written in plain decimals, never in exponent form', () => {
  const cases = [
    [formatSpeed, [1e21], '1000000000000000000000 km/s'],
    [formatSpeed, [-1.5e22], '-15000000000000000000000.00 km/s'],
    [formatSpeed, [1e-7], '0.00 km/s'],
    [formatDistance, [1e30], '1000000000000000000000.0B km'],
    [formatDistancePrecise, [1e30], '1000000000000000000000.00B km'],
    [formatDataRate, [1e28], '10000000000000000000000.0 Mbps'],
    [formatDuration, [1e26], '27777777777777777311744h 42m'],
    [formatClock, [1e26], '1157407407407407431680d 17:42:24'],
    [plainDecimal, [1e-7], '0.0000001'],
    [plainDecimal, [-1.25e-7], '-0.000000125'],
    [plainDecimal, [1.5e21], '1500000000000000000000'],
    [plainDecimal, [-112.5], '-112.5'],
    [plainDecimal, [0], '0'],
  ];
  for (const [fn, args, expected] of cases) {
    assert.equal(fn(...args), expected, `${fn.name}(${args})`);
  }
  for (const v of [1e-7, 5e-324, 1.7976931348623157e308, -2.5e-15, 1e21]) {
    assert.equal(Number(plainDecimal(v)), v, 'reads back as the same value');
  }
});

test('a leap second reads as second 59 plus one second', () => {
  const next = Date.UTC(2017, 0, 1, 0, 0, 0);
  assert.equal(parseTime('2016-12-31T23:59:60Z'), next);
  assert.equal(parseTime('2016-12-31T23:59:60.250Z'), next + 250);
  assert.equal(parseTime('2016-12-31T23:59:60.123456789Z'), next + 123);
  assert.equal(parseTime('2016-12-31T23:59:59Z'), next - 1000);
  assert.ok(Number.isNaN(parseTime('2016-12-31T23:59:61Z')));
  // Launched at the leap second 40 s before now: MET counts it.
  mock.timers.setTime(next + 40000);
  assert.equal(formatMet('2016-12-31T23:59:60Z'), 'T+00:00:40');
});
