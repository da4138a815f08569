import { test } from 'node:test';
import assert from 'node:assert/strict';
import { footerTime } from '../../src/format.js';
import { overlayText, drawOverlayText } from '../../src/canvas/overlay.js';
import { PALETTE } from '../../src/canvas/palette.js';
import { recordingContext, mission } from './canvas_support.js';

const LAUNCH = Date.UTC(2026, 3, 1);
const point = (fields) => ({
  timestamp: '2026-04-03T12:34:56Z', x: 1000, y: 0, z: 0, speed_km_s: 1, acceleration_km_s2: null, ...fields,
});
const active = mission({ status: 'active', launch_date: '2026-04-01T00:00:00Z' });

test('overlay lines for given values', () => {
  const line = (prefix, m, p, now = LAUNCH) => overlayText(m, point(p), now).lines.filter((l) => l.startsWith(prefix));
  const cases = [
    ['Distance', { x: 1234567890 }, ['Distance: 1.23B km']],
    ['Distance', { x: 384400 }, ['Distance: 384K km']],
    ['Distance', { x: 999999 }, ['Distance: 1000K km']],
    // The straight distance in three dimensions, not the projected one.
    ['Distance', { x: 3e6, y: 0, z: 4e6 }, ['Distance: 5.00M km']],
    // Squares beyond the largest number, and a distance beyond it.
    ['Distance', { x: 3e300, y: 0, z: 4e300 }, [`Distance: ${BigInt(5e291)}.00B km`]],
    ['Distance', { x: 1.5e308, y: 1.5e308, z: 1.5e308 }, [`Distance: ${BigInt(Math.hypot(1.5e299, 1.5e299, 1.5e299))}.00B km`]],
    ['Speed', { speed_km_s: 0.5 }, ['Speed: 0.50 km/s']],
    ['Speed', { speed_km_s: 250.456 }, ['Speed: 250.46 km/s']],
    ['Accel', { acceleration_km_s2: -0.0000123 }, ['Accel: -0.0123 m/s²']],
    ['Accel', { acceleration_km_s2: 0 }, ['Accel: +0.0000 m/s²']],
    ['Accel', { acceleration_km_s2: -0.00000001 }, ['Accel: -0.0000 m/s²']],
    ['Accel', { acceleration_km_s2: 0.0004567 }, ['Accel: +0.4567 m/s²']],
    ['Accel', { acceleration_km_s2: null }, []],
  ];
  for (const [prefix, p, want] of cases) assert.deepEqual(line(prefix, mission(), p), want, JSON.stringify(p));

  assert.deepEqual(line('MET', active, {}, LAUNCH + 90061 * 1000), ['MET: T+1d 01:01:01']);
  assert.deepEqual(line('MET', active, {}, LAUNCH + 59999), ['MET: T+00:00:59']);
  for (const [m, now] of [[active, LAUNCH], [active, LAUNCH + 999], [active, LAUNCH - 5000],
    [{ ...active, status: 'extended' }, LAUNCH + 90061 * 1000]]) {
    assert.deepEqual(line('MET', m, {}, now), [], `${m.status} at ${now - LAUNCH}`);
  }
});

test('overlay lines in order, name and footer', () => {
  const text = overlayText(active, point({ speed_km_s: 2, acceleration_km_s2: 0.001 }), LAUNCH + 61000);
  assert.deepEqual(text, {
    name: 'Test Mission',
    lines: ['Distance: 1K km', 'Speed: 2.00 km/s', 'Accel: +1.0000 m/s²', 'MET: T+00:01:01'],
    footer: 'Est. from 2026-04-03 12:34 UTC',
  });
});

test('footer time drops the seconds', () => {
  for (const [ms, want] of [
    [Date.UTC(2026, 3, 3, 12, 34, 59, 999), '2026-04-03 12:34'],
    [Date.UTC(2026, 11, 31, 23, 59, 59), '2026-12-31 23:59'],
    [Date.UTC(1999, 0, 1, 0, 0, 0), '1999-01-01 00:00'],
    [Date.UTC(2026, 0, 1) - 0.5, '2025-12-31 23:59'],
  ]) assert.equal(footerTime(ms), want);
});

test('overlay layout in device pixels', () => {
  const ctx = recordingContext();
  const dpr = 2;
  drawOverlayText(ctx, 1000, 600, { name: 'Artemis', lines: ['Distance: 1K km', 'Speed: 2.00 km/s'], footer: 'Est. from x UTC' }, dpr);
  const drawn = ctx.log.filter((e) => e.op === 'fillText').map((e) => [e.args[0], e.args[1], e.args[2], e.state.font,
    e.state.fillStyle, e.state.textAlign]);
  assert.deepEqual(drawn, [
    ['Artemis', 40, 56, 'bold 26px "JetBrains Mono", monospace', PALETTE.labelBright, 'left'],
    ['Distance: 1K km', 40, 56 + 1.2 * 36, '20px "JetBrains Mono", monospace', PALETTE.label, 'left'],
    ['Speed: 2.00 km/s', 40, 56 + 1.2 * 36 + 36, '20px "JetBrains Mono", monospace', PALETTE.label, 'left'],
    ['Est. from x UTC', 970, 570, '18px "JetBrains Mono", monospace', PALETTE.label, 'right'],
  ]);
});

test('no position, no speed: the lines that have no value are left out, nothing throws', () => {
  const cases = [
    [{ x: null }, ['Accel: +0.0010 m/s²']],
    [{ x: 1, y: 0, z: null }, ['Accel: +0.0010 m/s²']],
    [{ speed_km_s: null }, ['Distance: 1K km', 'Accel: +0.0010 m/s²']],
    [{ speed_km_s: null, acceleration_km_s2: null }, ['Distance: 1K km']],
    [{ acceleration_km_s2: NaN }, ['Distance: 1K km', 'Speed: 1.00 km/s']],
  ];
  for (const [p, want] of cases) {
    assert.deepEqual(overlayText(mission(), point({ acceleration_km_s2: 0.000001, ...p }), LAUNCH).lines, want, JSON.stringify(p));
  }
});

test('a long name ends with "…" at the canvas width, keeping the left margin on the right', () => {
  for (const [W, dpr] of [[1000, 1], [600, 2]]) {
    const ctx = recordingContext();
    const name = 'N'.repeat(200);
    drawOverlayText(ctx, W, 600, { name, lines: [], footer: '' }, dpr);
    const drawn = ctx.log.find((e) => e.op === 'fillText').args[0];
    assert.ok(drawn.endsWith('…') && drawn.startsWith('NNN'), drawn);
    // The fake context measures 0.6 of the font size a character; the font is 13 x dpr.
    const width = (text) => text.length * 13 * dpr * 0.6;
    const room = W - 2 * 20 * dpr;
    assert.ok(width(drawn) <= room && width(`N${drawn}`) > room, `${drawn.length} characters at ${W}`);
  }
  const ctx = recordingContext();
  drawOverlayText(ctx, 1000, 600, { name: 'Artemis II', lines: [], footer: '' }, 1);
  assert.equal(ctx.log.find((e) => e.op === 'fillText').args[0], 'Artemis II', 'a name that fits is kept whole');
});
