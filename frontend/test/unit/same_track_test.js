import assert from 'node:assert/strict';
import test from 'node:test';

import { sameTrack } from '../../src/same_track.js';

const point = (i, extra = {}) => ({
  mission_id: 'artemis-2', timestamp: `2026-04-03T1${i}:00:00Z`, x: 1000 * i, y: -2.5, z: null,
  vx: 0.1, vy: 0.2, vz: 0, distance_earth_km: 1000 * i, distance_target_km: null,
  speed_km_s: 1.5, acceleration_km_s2: null, ...extra,
});
const track = (n, change = () => ({})) => Array.from({ length: n }, (_, i) => point(i, change(i)));

test('same track: equal only when every record has the same fields and values', () => {
  const held = track(3);
  const cases = [
    ['a copy', track(3), true],
    ['the same list', held, true],
    ['empty lists', [], true, []],
    ['one value moved', track(3, (i) => (i === 2 ? { x: 2000.5 } : {})), false],
    ['null against 0', track(3, (i) => (i === 0 ? { z: 0 } : {})), false],
    ['a later stamp', track(3, (i) => (i === 1 ? { timestamp: '2026-04-03T11:00:01Z' } : {})), false],
    ['one sample more', track(4), false],
    ['one sample fewer', track(2), false],
    ['a field more', track(3, (i) => (i === 1 ? { band: 'X' } : {})), false],
    ['a field missing', track(3).map(({ vz, ...rest }) => rest), false],
    ['a field renamed', track(3).map(({ vz, ...rest }) => ({ ...rest, vw: vz })), false],
    ['not a list', null, false],
  ];
  for (const [name, other, expected, base = held] of cases) {
    assert.equal(sameTrack(base, other), expected, name);
    if (other !== null) assert.equal(sameTrack(other, base), expected, `${name}, reversed`);
  }
});
