// Records for the page tests: the built-in catalogue, made-up tracks and a DSN status.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../..');

// The page's clock in every test.
export const NOW = Date.parse('2026-04-03T12:00:00Z');

// The catalogue the program carries, read from its source so the two never drift apart.
export function catalogue() {
  const source = readFileSync(path.join(ROOT, 'core/src/missions/bundled_missions_text.cpp'), 'utf8');
  const start = source.indexOf('R"json(') + 'R"json('.length;
  return JSON.parse(source.slice(start, source.indexOf(')json"', start)));
}

const HOUR = 3600000;

// `count` hourly points ending `hoursAhead` after NOW, placed by `at(i)` = [x, y, z] in km.
export function track(missionId, { count = 24, hoursAhead = 6, at, speed = 1.5, accel = null }) {
  const first = NOW - (count - 1 - hoursAhead) * HOUR;
  return Array.from({ length: count }, (_, i) => {
    const [x, y, z] = at(i, count);
    return {
      mission_id: missionId,
      timestamp: new Date(first + i * HOUR).toISOString().replace('.000Z', 'Z'),
      x,
      y,
      z,
      vx: 0.1,
      vy: 0.2,
      vz: 0.0,
      distance_earth_km: Math.hypot(x, y, z),
      distance_target_km: null,
      speed_km_s: typeof speed === 'function' ? speed(i) : speed,
      acceleration_km_s2: typeof accel === 'function' ? accel(i) : accel,
    };
  });
}

const arc = (radius, from, to) => (i, n) => {
  const a = from + ((to - from) * i) / (n - 1);
  return [radius * Math.cos(a), radius * Math.sin(a), radius * 0.05 * Math.sin(a)];
};

// Tracks for every mission of the catalogue but Psyche, which starts without points.
export function tracks() {
  return {
    'artemis-2': track('artemis-2', {
      at: (i, n) => {
        const r = 20000 + (300000 * i) / (n - 1);
        return [r * Math.cos(i / 10), r * Math.sin(i / 10), 3000];
      },
      speed: (i) => 2.4 - i * 0.05,
      accel: -0.0000123,
    }),
    'artemis-2-moon': track('artemis-2-moon', { at: arc(384400, 0.4, 0.9), speed: 1.02 }),
    jwst: track('jwst', { at: arc(1500000, 0.1, 0.2), speed: 0.2, accel: 0 }),
    'voyager-1': track('voyager-1', { at: arc(25.1e9, 1.0, 1.001), speed: 16.99 }),
    'voyager-2': track('voyager-2', { at: arc(21.0e9, 4.0, 4.001), speed: 15.37 }),
    'europa-clipper': track('europa-clipper', { at: arc(2.4e8, 2, 2.2), speed: 23.5, accel: 0.0000042 }),
    'parker-solar-probe': track('parker-solar-probe', { at: arc(6.9e6, 0, 3), speed: 191.7 }),
    'new-horizons': track('new-horizons', { at: arc(9.0e9, 5.0, 5.001), speed: 13.8 }),
    lucy: track('lucy', { at: arc(3.1e8, 0.5, 0.6), speed: 17.2 }),
    juno: track('juno', { at: arc(7.8e8, 3, 3.01), speed: 13.1 }),
    'mars-odyssey': track('mars-odyssey', { at: arc(2.2e8, 1, 1.1), speed: 24.1 }),
    mro: track('mro', { at: arc(2.2e8, 1.2, 1.3), speed: 24.0 }),
    maven: track('maven', { at: arc(2.3e8, 1.4, 1.5), speed: 23.9 }),
  };
}

const dish = (name, target, extra = {}) => ({
  timestamp: '2026-04-03T12:00:05Z',
  station: extra.station ?? 'gdscc',
  station_name: extra.station_name ?? 'Goldstone',
  dish: name,
  target,
  band: null,
  uplink_rate_bps: null,
  downlink_rate_bps: null,
  signal_power_dbm: null,
  range_km: null,
  rtlt_seconds: null,
  azimuth: 120.5,
  elevation: 33.25,
  ...extra,
});

// Goldstone: Artemis II on two dishes and one idle dish; Madrid: Voyager 1 with zero power.
export function dsnStatus() {
  return {
    timestamp: '2026-04-03T14:05:09Z',
    stations: [
      {
        id: 'gdscc',
        name: 'Goldstone',
        dishes: [
          dish('DSS24', 'EM2', {
            band: 'S',
            downlink_rate_bps: 2000000,
            signal_power_dbm: -112.5,
            range_km: 300000,
            rtlt_seconds: 2.5,
          }),
          dish('DSS26', 'EM2', { band: 'X', downlink_rate_bps: 0, range_km: 0, rtlt_seconds: 2.5 }),
          dish('DSS14', null),
        ],
      },
      {
        id: 'mdscc',
        name: 'Madrid',
        dishes: [
          dish('DSS63', 'VGR1', {
            station: 'mdscc',
            station_name: 'Madrid',
            band: 'X',
            downlink_rate_bps: 160,
            signal_power_dbm: 0,
            range_km: 25.1e9,
            rtlt_seconds: 167400,
          }),
        ],
      },
    ],
  };
}
