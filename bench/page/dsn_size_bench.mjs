// How long a DSN status holds the page, in headless chromium at 1400 by 900 with the drawer
// open: the ordinary status of the page tests (the peer, in the same run) beside the worst ones
// that fit in the native side's bound (million-character names, 45,000 empty stations, 7,480
// rows of one station).
//
//   node bench/page/dsn_size_bench.mjs [rounds] [frontend folder]
//
// Per status, medians over the rounds in ms: the delivery (parsing the JSON text, drawing the
// drawer, the cards and the panel, then style and layout, timed around one call into the page
// less an empty call) and opening the panel of Artemis II (a click on its card and one on its
// details button, then style and layout), each with the longest frame chromium noted after it
// (it notes only frames over 50 ms: less shows as "-"). A task or frame over 200 ms freezes the
// page for the user.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] || 7);
const frontend = path.resolve(process.argv[3] || path.join(here, '../../frontend'));
const support = (name) => import(path.join(frontend, 'test/page/support', name));
const { launchBrowser } = await support('browser.js');
const { startPageServer } = await support('server.js');
const { bootShellPage } = await support('shell_page.js');
const { buildStatus } = await support('dsn_statuses.js');
const { dsnStatus } = await support('fixtures.js');

const LONG_TASK_MS = 200;
const STATUSES = ['ordinary', 'names', 'stations', 'rows'];

// Notes the longest frame from now on (of those over 50 ms). The observer is made once: a
// fresh one misses the frames of its first moments.
function watchLongFrames() {
  window.__longest = 0;
  if (window.__watching) return;
  window.__watching = {
    note: (list) => {
      for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
    },
  };
  window.__watching.observer = new PerformanceObserver(window.__watching.note);
  window.__watching.observer.observe({ type: 'long-animation-frame' });
}

function longestSoFar() {
  const { note, observer } = window.__watching;
  note({ getEntries: () => observer.takeRecords() });
  return window.__longest;
}

const deliver = () => {
  window.__fake.emit('dsn:update', JSON.parse(window.__statusJson));
  return document.body.offsetHeight;
};
const deliverSmall = () => {
  window.__fake.emit('dsn:update', { timestamp: '2026-04-03T14:05:00Z', stations: [] });
  return document.body.offsetHeight;
};
const openPanel = () => {
  const card = document.querySelector('.mission-card[data-id="artemis-2"]');
  card.querySelector('.card-body').click();
  card.querySelector('.card-details-btn').click();
  return document.body.offsetHeight;
};

// Real milliseconds of `fn` in the page, less those of an empty call.
async function timed(page, fn) {
  const clock = async (f) => {
    const start = process.hrtime.bigint();
    await page.evaluate(f);
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  const empty = await clock(() => 0);
  return Math.max(0, (await clock(fn)) - empty);
}

// `step` timed, and the longest frame after it: one is drawn on a screenshot (headless
// chromium draws none for a page left alone).
async function measured(page, step) {
  await page.evaluate(watchLongFrames);
  const ms = await timed(page, step);
  await page.waitForTimeout(200);
  await page.screenshot();
  await page.waitForTimeout(200);
  return { ms, frame: await page.evaluate(longestSoFar) };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (v) => (v >= 50 ? v.toFixed(0) : '-');

const session = { server: await startPageServer(), browser: await launchBrowser() };
try {
  console.log(`${rounds} rounds, medians in ms; frame: the longest chromium noted (over 50 ms)`);
  console.log('status     delivery  frame   panel  frame');
  for (const kind of STATUSES) {
    const { page, context } = await bootShellPage(session);
    await page.click('#dsn-toggle');
    if (kind === 'ordinary') await page.evaluate((status) => (window.__statusJson = JSON.stringify(status)), dsnStatus());
    else await page.evaluate(buildStatus, kind);
    await page.evaluate(watchLongFrames);
    await page.waitForTimeout(300);
    const shown = [];
    const opened = [];
    for (let i = 0; i < rounds; i++) {
      await page.evaluate(deliverSmall);
      shown.push(await measured(page, deliver));
      opened.push(await measured(page, openPanel));
      await page.waitForTimeout(400); // the panel slides in
      await page.keyboard.press('Escape');
      await page.waitForTimeout(400);
    }
    const of = (list, key) => median(list.map((r) => r[key]));
    console.log(
      `${kind.padEnd(9)} ${of(shown, 'ms').toFixed(1).padStart(9)} ${fmt(of(shown, 'frame')).padStart(6)}` +
        ` ${of(opened, 'ms').toFixed(1).padStart(7)} ${fmt(of(opened, 'frame')).padStart(6)}`,
    );
    const worst = Math.max(...[...shown, ...opened].map((r) => Math.max(r.ms, r.frame)));
    if (worst > LONG_TASK_MS) console.log(`  ${kind}: a round held the page for ${worst.toFixed(0)} ms`);
    await context.close();
  }
} finally {
  await session.browser.close();
  await session.server.close();
}
