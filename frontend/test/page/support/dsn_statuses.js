// DSN statuses as large as the native side lets through (2 MiB of records), built inside the
// page, and their delivery as the shell makes it. Shared by the page tests and the page bench.

// Builds the status of `kind` in the page as `window.__statusJson`. The worst cases that fit in
// the native side's bound (a row costs some 280 bytes, a station 88, plus the bytes of their
// texts): a million-character name as a station without dishes and as the dish tracking
// Artemis II ('names'); the 45,000 empty stations of a 1 MiB feed, about twice as many as fit
// ('stations'); 7,480 rows of one station, all tracking Artemis II ('rows').
export function buildStatus(kind) {
  const long = (c) => c.repeat(1_000_000);
  const row = (dish, target, extra = {}) => ({
    timestamp: '2026-04-03T12:00:05Z',
    station: 'gdscc',
    station_name: 'Goldstone',
    dish,
    target,
    band: 'S',
    uplink_rate_bps: null,
    downlink_rate_bps: 2000000,
    signal_power_dbm: -112.5,
    range_km: 300000,
    rtlt_seconds: 2.5,
    azimuth: 120.5,
    elevation: 33.25,
    ...extra,
  });
  const builders = {
    names: () => [
      { id: 'gdscc', name: 'Goldstone', dishes: [row(long('W'), 'EM2'), row('DSS14', null)] },
      { id: 'x', name: long('M'), dishes: [] },
    ],
    stations: () => Array.from({ length: 45000 }, () => ({ id: '', name: '', dishes: [] })),
    rows: () => [
      { id: 'gdscc', name: 'Goldstone', dishes: Array.from({ length: 7480 }, (_, i) => row(`DSS${i}`, 'EM2')) },
    ],
  };
  // The shell hands the page the status as JSON text, read in the task that delivers it.
  window.__statusJson = JSON.stringify({ timestamp: '2026-04-03T14:05:09Z', stations: builders[kind]() });
}

// Delivers the JSON text in `window[name]` as a DSN status in a task of its own, as the shell
// does (a message port is not held by the test's paused clock).
export const emitStatus = (page, name = '__statusJson') =>
  page.evaluate((key) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => window.__fake.emit('dsn:update', JSON.parse(window[key]));
    channel.port2.postMessage(null);
  }, name);
