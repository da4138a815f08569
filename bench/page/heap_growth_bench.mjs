// Whether the page's own script keeps memory alive over a long session: hours of the shell's
// events at their real intervals, compressed with the page clock, in headless chromium at 1400
// by 900 with the drawer open. A new DSN status every 15 s (its times, angles, rates and ranges
// moved on at each poll, its dishes changing targets every 10 minutes), a click on the next of
// the cards every minute, a new mission list every 30 minutes; the page's own timers (the page
// clock's ticks with the canvas's frames and the MET lines, the 5 s panel redraw, the 5-minute
// refresh, the retry passes) run as they do. Psyche has no points in the bridge's double, so it
// is asked for them again every minute, and every second while it is selected. The peer, in
// the same run: the same page left alone for the same time.
//
//   node bench/page/heap_growth_bench.mjs [hours] [frontend folder]
//
// Every 10 simulated minutes after the first 10: two full collections, then the live JS heap
// (V8's used size) and the DOM counters (documents, nodes, JS event listeners). Then the growth
// per simulated hour, between the means of the first and the last third of the samples, and,
// from heap snapshots taken at the first and the last sample, the kinds of objects whose count
// grew the most (by constructor name) and the detached DOM nodes. The DOM nodes follow the
// selected card (13 cards, one a minute), so a run of an hour or two shows that as growth.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const hours = Number(process.argv[2] || 12);
const frontend = path.resolve(process.argv[3] || path.join(here, '../../frontend'));
const support = (name) => import(path.join(frontend, 'test/page/support', name));
const { launchBrowser } = await support('browser.js');
const { startPageServer } = await support('server.js');
const { bootShellPage } = await support('shell_page.js');
const { emitStatus } = await support('dsn_statuses.js');
const { NOW, catalogue } = await support('fixtures.js');

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const POLL_MS = 15 * SECOND;
const CLICK_MS = MINUTE;
const MISSIONS_MS = 30 * MINUTE;
const SAMPLE_MS = 10 * MINUTE;
const WARM_UP_MS = 10 * MINUTE;
const END_MS = Math.round(hours * 60) * MINUTE;
// Targets change dishes every this many polls.
const REASSIGN_POLLS = 40;

const MISSIONS = catalogue();
const CARDS = MISSIONS.map((m) => m.id);

// The three complexes and their dishes, as the real feed has them.
const COMPLEXES = [
  ['gdscc', 'Goldstone', ['DSS14', 'DSS24', 'DSS25', 'DSS26']],
  ['mdscc', 'Madrid', ['DSS53', 'DSS54', 'DSS56', 'DSS63', 'DSS65']],
  ['cdscc', 'Canberra', ['DSS34', 'DSS35', 'DSS36', 'DSS43']],
];
// Our missions' targets, others' (no card shows them) and idle dishes (null).
const TARGETS = [...MISSIONS.map((m) => m.dsn_target_name), 'MMS1', 'CHDR', 'KPLO', null, null, null];

const iso = (ms) => new Date(ms).toISOString().replace('.000Z', 'Z');

// The n-th status of the session: every value that moves in the real feed moves at every poll.
function changingStatus(n) {
  const time = NOW + n * POLL_MS;
  const shift = Math.floor(n / REASSIGN_POLLS);
  let k = 0;
  return {
    timestamp: iso(time + 9 * SECOND),
    stations: COMPLEXES.map(([id, name, dishes]) => ({
      id,
      name,
      dishes: dishes.map((dish) => {
        const i = k++;
        const target = TARGETS[(i * 5 + shift) % TARGETS.length];
        const range = target ? 3e5 * (i + 1) ** 4 + n * 21.7 * (i + 1) : null;
        return {
          timestamp: iso(time + 5 * SECOND),
          station: id,
          station_name: name,
          dish,
          target,
          band: target ? ['S', 'X', 'Ka'][i % 3] : null,
          uplink_rate_bps: target && i % 2 ? 2000 : null,
          downlink_rate_bps: target ? 160 * (i + 1) * (1 + (n % 3) / 10) : null,
          signal_power_dbm: target ? -150 + (i % 7) + (n % 11) / 10 : null,
          range_km: range,
          rtlt_seconds: target ? (2 * range) / 299792.458 : null,
          azimuth: (40 + i * 23 + n * 0.0625) % 360,
          elevation: 10 + ((i * 7 + n * 0.01) % 70),
        };
      }),
    })),
  };
}

// Clicks the body of the card of `id`, as a user's click reaches it.
const clickCard = (id) => document.querySelector(`.mission-card[data-id="${id}"] .card-body`).click();

// The commands the page called since the last look, by name; the double's log is emptied, so
// that it holds nothing of its own across the run.
const takeCalls = () => {
  const calls = window.__fake.calls.splice(0);
  const counts = {};
  for (const { cmd } of calls) counts[cmd] = (counts[cmd] ?? 0) + 1;
  return counts;
};

// One sample, after a frame is drawn and two full collections.
async function sample(page, cdp, at) {
  const commands = await page.evaluate(takeCalls);
  const shown = await page.evaluate(() => ({
    dsnTime: document.getElementById('dsn-timestamp')?.textContent ?? '',
    selected: document.querySelector('.mission-card.selected')?.dataset.id ?? '',
    height: document.body.offsetHeight,
  }));
  await page.screenshot();
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  const dom = await cdp.send('Memory.getDOMCounters');
  return {
    at,
    heap: usedSize,
    documents: dom.documents,
    nodes: dom.nodes,
    listeners: dom.jsEventListeners,
    commands,
    ...shown,
  };
}

// A heap snapshot's objects counted by kind: an object or closure by its constructor's name,
// anything else by its type; and the DOM nodes no longer in a document.
async function snapshotCounts(cdp) {
  const chunks = [];
  const onChunk = ({ chunk }) => chunks.push(chunk);
  cdp.on('HeapProfiler.addHeapSnapshotChunk', onChunk);
  await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
  cdp.off('HeapProfiler.addHeapSnapshotChunk', onChunk);
  const { snapshot, nodes, strings } = JSON.parse(chunks.join(''));
  const fields = snapshot.meta.node_fields;
  const types = snapshot.meta.node_types[0];
  const [TYPE, NAME, SIZE, DETACHED] = ['type', 'name', 'self_size', 'detachedness'].map((f) => fields.indexOf(f));
  const counts = new Map();
  let detached = 0;
  for (let i = 0; i < nodes.length; i += fields.length) {
    const type = types[nodes[i + TYPE]];
    const named = type === 'object' || type === 'closure' || type === 'native';
    const key = named ? strings[nodes[i + NAME]] : `(${type})`;
    const entry = counts.get(key) ?? { count: 0, bytes: 0 };
    entry.count += 1;
    entry.bytes += nodes[i + SIZE];
    counts.set(key, entry);
    if (DETACHED >= 0 && type === 'native' && nodes[i + DETACHED] === 2) detached += 1;
  }
  return { counts, detached };
}

// The bytes of all objects and of compiled code (V8's own) grown from `a` to `b`.
function grownBytes(a, b) {
  const total = (s) => [...s.counts.values()].reduce((sum, e) => sum + e.bytes, 0);
  const code = (s) => s.counts.get('(code)')?.bytes ?? 0;
  return { all: total(b) - total(a), code: code(b) - code(a) };
}

// The kinds whose count grew the most from `a` to `b`.
function grownKinds(a, b, top = 8) {
  const rows = [];
  for (const [key, now] of b.counts) {
    const before = a.counts.get(key) ?? { count: 0, bytes: 0 };
    if (now.count > before.count) rows.push({ key, count: now.count - before.count, bytes: now.bytes - before.bytes });
  }
  return rows.sort((x, y) => y.count - x.count).slice(0, top);
}

// One session: `events` or the page alone, sampled every SAMPLE_MS from WARM_UP_MS to END_MS.
async function session(browser, server, events) {
  const { page, context, errors } = await bootShellPage({ browser, server });
  const consoleErrors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') consoleErrors.push(m.text());
  });
  const cdp = await context.newCDPSession(page);
  await page.click('#dsn-toggle');
  const samples = [];
  const snapshots = [];
  let clicks = 0;
  try {
    for (let t = 0; t <= END_MS; t += events ? POLL_MS : SAMPLE_MS) {
      if (t >= WARM_UP_MS && t % SAMPLE_MS === 0) {
        samples.push(await sample(page, cdp, t));
        if (t === WARM_UP_MS || t === END_MS) snapshots.push(await snapshotCounts(cdp));
        process.stderr.write(`\r${events ? 'events' : 'idle'}: ${(t / 3600000).toFixed(2)} h `);
      }
      if (t === END_MS) break;
      if (events) {
        await page.evaluate((text) => (window.__statusJson = text), JSON.stringify(changingStatus(t / POLL_MS)));
        await emitStatus(page);
        if (t > 0 && t % CLICK_MS === 0) await page.evaluate(clickCard, CARDS[(t / CLICK_MS) % CARDS.length]);
        if (t > 0 && t % MISSIONS_MS === 0) await page.evaluate(() => window.__fake.emit('missions:updated', null));
        clicks += t > 0 && t % CLICK_MS === 0 ? 1 : 0;
      }
      await page.clock.runFor(events ? POLL_MS : SAMPLE_MS);
    }
  } finally {
    process.stderr.write('\n');
    await context.close();
  }
  return { samples, snapshots, clicks, errors: errors.length + consoleErrors.length };
}

// Growth per hour between the means of the first and the last third of the samples.
function growthPerHour(samples, key) {
  const third = Math.max(1, Math.floor(samples.length / 3));
  const mean = (list, f) => list.reduce((s, x) => s + f(x), 0) / list.length;
  const first = samples.slice(0, third);
  const last = samples.slice(-third);
  const span = (mean(last, (s) => s.at) - mean(first, (s) => s.at)) / 3600000;
  return (mean(last, (s) => s[key]) - mean(first, (s) => s[key])) / span;
}

const kib = (bytes) => (bytes / 1024).toFixed(0);
const signed = (v, digits = 0) => `${v >= 0 ? '+' : ''}${v.toFixed(digits)}`;

const server = await startPageServer();
const browser = await launchBrowser();
let runs;
try {
  // One page at a time: the DOM counters and the heap are the renderer process's.
  const withEvents = await session(browser, server, true);
  const idle = await session(browser, server, false);
  runs = { withEvents, idle };
} finally {
  await browser.close();
  await server.close();
}

const { withEvents, idle } = runs;
console.log(`${hours} simulated hours; with events: ${withEvents.samples.length} samples, ` +
  `${withEvents.clicks} clicks; page errors: ${withEvents.errors} with events, ${idle.errors} idle`);
// Cells of [value, width], right-aligned.
const cells = (...list) => list.map(([v, w]) => String(v).padStart(w)).join(' ');
const counters = (x) => [[kib(x.heap), 8], [x.nodes, 6], [x.listeners, 6], [x.documents, 4]];

console.log("traj, missions: the page's get_trajectory and get_missions calls since the sample before");
console.log('            with events                                             | idle');
console.log(
  ' time  heap KiB  nodes  lsnrs docs  traj missions  DSN time  selected | heap KiB  nodes  lsnrs docs  traj',
);
for (let i = 0; i < withEvents.samples.length; i++) {
  const e = withEvents.samples[i];
  const s = idle.samples[i];
  const hm = `${Math.floor(e.at / 3600000)}:${String((e.at / 60000) % 60).padStart(2, '0')}`;
  const events = [[e.commands.get_trajectory ?? 0, 5], [e.commands.get_missions ?? 0, 8]];
  const shown = [[e.dsnTime, 9], [e.selected.slice(0, 9), 9]];
  const alone = [[s.commands.get_trajectory ?? 0, 5]];
  console.log(`${cells([hm, 5], ...counters(e), ...events, ...shown)} | ${cells(...counters(s), ...alone)}`);
}
console.log('per simulated hour (last third less first third):');
const growth = {};
for (const [key, label, unit] of [
  ['heap', 'live heap', (v) => `${signed(v / 1024, 1)} KiB`],
  ['nodes', 'DOM nodes', (v) => signed(v, 1)],
  ['listeners', 'listeners', (v) => signed(v, 1)],
  ['documents', 'documents', (v) => signed(v, 2)],
]) {
  const g = { events: growthPerHour(withEvents.samples, key), idle: growthPerHour(idle.samples, key) };
  growth[key] = g;
  console.log(`  ${label.padEnd(10)} ${unit(g.events).padStart(12)} with events ${unit(g.idle).padStart(12)} idle`);
}
const grown = {};
for (const [name, run] of [['with events', withEvents], ['idle', idle]]) {
  const [a, b] = run.snapshots;
  grown[name] = grownBytes(a, b);
  const kinds = grownKinds(a, b)
    .map((r) => `${r.key.slice(0, 40)} ${signed(r.count)} (${signed(r.bytes / 1024, 1)} KiB)`)
    .join(', ');
  console.log(`  snapshots ${name}: detached DOM nodes ${a.detached} then ${b.detached}; most grown: ${kinds}`);
}
const hourly = (key, scale = 1) => ['events', 'idle'].map((k) => signed(growth[key][k] / scale, 1));
const [heapEvents, heapIdle] = hourly('heap', 1024);
const code = (g) => `${kib(g.code)} of ${kib(g.all)} KiB`;
console.log(
  `verdict: live heap ${heapEvents} KiB per hour with events, ${heapIdle} KiB per hour idle; per hour with ` +
    `events / idle, DOM nodes ${hourly('nodes').join(' / ')}, listeners ${hourly('listeners').join(' / ')}; ` +
    `compiled code ${code(grown['with events'])} grown between the snapshots with events, ${code(grown.idle)} idle`,
);
