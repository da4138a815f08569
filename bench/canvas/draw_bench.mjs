// Frames of the trajectory canvas in headless chromium with software raster, in the app's canvas
// area of a 1400 by 900 window, at device ratio 1 and 2, for tracks of 20,000 and 200,000
// samples, in both views, at zoom 1, 64, 300 and 10^4 about the central body and about the
// craft. Each frame is timed with a one-pixel read so the canvas's queued work counts.
//
//   node bench/canvas/draw_bench.mjs [rounds] [frontend folder]
//
// Per case, medians in ms: a steady frame (nothing changed but the clock), the same state drawn
// whole without the kept layer when the renderer has that (the peer, in the same run), and the
// frame right after a wheel step, which lays the kept layer anew.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] || 21);
const frontend = path.resolve(process.argv[3] || path.join(here, '../../frontend'));
const { startFixtureServer } = await import(path.join(frontend, 'test/page/canvas_support.js'));
const { launchBrowser } = await import(path.join(frontend, 'test/page/support/browser.js'));

const ZOOMS = [1, 64, 300, 1e4];
const fmt = (v) => (v == null ? '-' : v.toFixed(2));

const server = await startFixtureServer(path.join(here, 'draw_bench.html'));
const browser = await launchBrowser();
try {
  console.log('view      dpr  samples  about  zoom   steady   whole  after-step   (ms; first draw after new data in brackets)');
  for (const dpr of [1, 2]) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, deviceScaleFactor: dpr });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.benchReady === true);
    for (const lunar of [true, false]) {
      for (const n of [20000, 200000]) {
        const loaded = await page.evaluate((args) => window.load(args), { n, lunar });
        for (const about of ['body', 'craft']) {
          for (const zoom of ZOOMS) {
            const r = await page.evaluate((args) => window.runCase(args), { zoom, about, rounds });
            const where = about === 'body' ? (lunar ? 'Earth' : 'Sun  ') : 'craft';
            console.log(`${lunar ? 'cislunar' : 'generic '}  ${dpr}  ${String(n).padStart(7)}  ${where}  ` +
              `${String(zoom).padStart(5)}  ${fmt(r.steady).padStart(7)} ${fmt(r.whole).padStart(7)} ` +
              `${fmt(r.step).padStart(10)}` + (zoom === 1 && about === 'body' ? `   [${fmt(loaded.cold)}, ${loaded.W}x${loaded.H}]` : ''));
          }
        }
      }
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
