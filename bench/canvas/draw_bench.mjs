// One draw of the trajectory canvas with a 20,000-point track in headless chromium, beside the
// plain way of stroking the same track (every sample through lineTo, every frame), alternating
// in one run. Each draw is timed with a one-pixel read so the canvas's queued work counts.
//
//   node bench/canvas/draw_bench.mjs [rounds]
//
// Prints the median of each, ours as a share of the 100 ms frame interval, and the same scene
// with a two-sample track for the part of a frame that does not depend on the track.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startFixtureServer } from '../../frontend/test/page/canvas_support.js';
import { launchBrowser } from '../../frontend/test/page/support/browser.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] || 201);
const FRAME_MS = 100;

const server = await startFixtureServer(path.join(here, 'draw_bench.html'));
const browser = await launchBrowser();
try {
  for (const dpr of [1, 2]) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, deviceScaleFactor: dpr });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.benchReady === true);
    for (const lunar of [false, true]) {
      const r = await page.evaluate((args) => window.runCase(args), { n: 20000, lunar, rounds });
      // The same scene with a two-sample track: what a frame costs on this canvas anyway.
      const floor = await page.evaluate((args) => window.runCase(args), { n: 2, lunar, rounds });
      const view = lunar ? 'cislunar' : 'generic ';
      console.log(`${view} ${r.W}x${r.H}: draw ${r.ours.toFixed(2)} ms (${(100 * r.ours / FRAME_MS).toFixed(2)}% of the frame), ` +
        `first draw after new data ${r.cold.toFixed(2)} ms, plain stroke ${r.peer.toFixed(2)} ms, ` +
        `ratio ours/plain ${(r.ours / r.peer).toFixed(3)}, same scene with 2 samples ${floor.ours.toFixed(2)} ms`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
