import assert from 'node:assert/strict';
import { test } from 'node:test';

import { accelMagnitude } from '../../src/format.js';
import {
  dsnContactsFor,
  effectiveMilestoneStatus,
  frameWord,
  pointAtNow,
  pointDistance,
  positionText,
} from '../../src/mission_facts.js';

const NOW = Date.parse('2026-04-03T12:00:00Z');
const at = (offsetSeconds) => new Date(NOW + offsetSeconds * 1000).toISOString();
const point = (offsetSeconds, x) => ({ timestamp: at(offsetSeconds), x, y: 0, z: 0 });

test('pointAtNow takes the last point not after now, or the first when all lie ahead', () => {
  assert.equal(pointAtNow([point(-20, 1), point(-10, 2), point(0, 3), point(10, 4)], NOW).x, 3);
  assert.equal(pointAtNow([point(10, 1), point(20, 2)], NOW).x, 1);
  assert.equal(pointAtNow([point(-20, 1), point(-10, 2)], NOW).x, 2);
  // The whole list is scanned: a later point not after now wins even after one that is.
  assert.equal(pointAtNow([point(-20, 1), point(30, 2), point(-5, 3)], NOW).x, 3);
});

// A redraw of every card at each DSN status would otherwise parse every timestamp again.
test('pointAtNow parses a list\'s timestamps once, whatever the number of calls', () => {
  let reads = 0;
  const points = [-20, -10, 10].map((offset, i) => {
    const p = point(offset, i);
    const { timestamp } = p;
    Object.defineProperty(p, 'timestamp', { get: () => { reads += 1; return timestamp; } });
    return p;
  });
  assert.equal(pointAtNow(points, NOW).x, 1);
  assert.equal(reads, 3);
  assert.equal(pointAtNow(points, NOW + 15_000).x, 2);
  assert.equal(pointAtNow(points, NOW - 60_000).x, 0);
  assert.equal(reads, 3);
});

test('frameWord is Earth only for an Earth-centred mission', () => {
  assert.equal(frameWord({ reference_frame: 'earth_centered' }), 'Earth');
  assert.equal(frameWord({ reference_frame: 'sun_centered' }), 'Sun');
  assert.equal(frameWord({ reference_frame: 'planet_centered' }), 'Sun');
});

test('dsnContactsFor keeps status order and matches the target exactly', () => {
  const dish = (name, target, rtlt = null) => ({ dish: name, target, rtlt_seconds: rtlt });
  const status = {
    timestamp: at(0),
    stations: [
      { id: 'gdscc', name: 'Goldstone', dishes: [dish('DSS14', 'VGR1', 160000), dish('DSS24', null)] },
      { id: 'mdscc', name: 'Madrid', dishes: [dish('DSS63', 'vgr1'), dish('DSS65', 'VGR1')] },
    ],
  };
  assert.deepEqual(dsnContactsFor('VGR1', null), []);
  assert.deepEqual(dsnContactsFor('VGR1', status), [
    { dish: 'DSS14', station: 'Goldstone', rtlt: 160000 },
    { dish: 'DSS65', station: 'Madrid', rtlt: null },
  ]);
  assert.deepEqual(dsnContactsFor('EM2', status), []);
});

test('effectiveMilestoneStatus: a milestone whose time has come is completed', () => {
  const launch = at(-3600);
  const cases = [
    // [milestone, expected]
    [{ status: 'upcoming', date: at(-1), met_seconds: null }, 'completed'],
    [{ status: 'upcoming', date: at(0), met_seconds: null }, 'completed'],
    [{ status: 'upcoming', date: at(1), met_seconds: null }, 'upcoming'],
    [{ status: 'in_progress', date: at(1), met_seconds: null }, 'in_progress'],
    [{ status: 'upcoming', date: null, met_seconds: 3599 }, 'completed'],
    [{ status: 'upcoming', date: null, met_seconds: 3601 }, 'upcoming'],
    // The date wins over the elapsed seconds; an empty date counts as none.
    [{ status: 'upcoming', date: at(60), met_seconds: 10 }, 'upcoming'],
    [{ status: 'upcoming', date: '', met_seconds: 10 }, 'completed'],
    // Without either, the stored status stands, a stale "completed" included.
    [{ status: 'upcoming', date: null, met_seconds: null }, 'upcoming'],
    [{ status: 'completed', date: null, met_seconds: null }, 'completed'],
    [{ status: 'completed', date: at(60), met_seconds: null }, 'completed'],
  ];
  for (const [milestone, expected] of cases) {
    assert.equal(effectiveMilestoneStatus(milestone, launch, NOW), expected, JSON.stringify(milestone));
  }
});

test('a point with a coordinate that is not a finite number has no distance and no position', () => {
  assert.equal(pointDistance({ x: 3, y: 4, z: 12 }), 13);
  assert.equal(positionText({ x: 1.25e6, y: -3e6, z: 0 }), '1.3, -3.0, 0.0 M km');
  for (const bad of [null, NaN, Infinity]) {
    const p = { x: 3e6, y: bad, z: 1 };
    assert.ok(Number.isNaN(pointDistance(p)), String(bad));
    assert.equal(positionText(p), '—', String(bad));
  }
  assert.equal(accelMagnitude(-1e18), '1000000000000000000000.0000 m/s²');
});

test('effectiveMilestoneStatus reads a leap-second date', () => {
  const leap = { status: 'upcoming', date: '2016-12-31T23:59:60Z', met_seconds: null };
  assert.equal(effectiveMilestoneStatus(leap, '2016-01-01T00:00:00Z', Date.UTC(2017, 0, 1)), 'completed');
  assert.equal(effectiveMilestoneStatus(leap, '2016-01-01T00:00:00Z', Date.UTC(2017, 0, 1) - 1), 'upcoming');
});
