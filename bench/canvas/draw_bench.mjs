// Frames of the trajectory canvas in headless chromium with software raster, in the app's canvas
// area of a 1400 by 900 window, at device ratio 1 and 2, for tracks of 20,000 and 200,000
// samples, in both views, at zoom 1, 64, 300 and 10^4 about the central body and about the
// craft. Each frame is timed with a one-pixel read so the canvas's queued work counts.
//
//   node bench/canvas/draw_bench.mjs [rounds] [frontend folder]
//
// Per case, medians in ms: a steady frame (nothing changed but the clock, moved on to the craft's
// next glow step, since a tick without one draws nothing), the same state drawn whole without
// the kept layer when the renderer has that (the peer, in the same run), and the frame right
// after a wheel step, which lays the kept layer anew. Then the bytes the page's script
// allocates per tick of the page's clock (ten a second), from V8's sampling heap profiler
// counting collected objects too.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] || 21);
const frontend = path.resolve(process.argv[3] || path.join(here, '../../frontend'));
const { startFixtureServer } = await import(path.join(frontend, 'test/page/support/server.js'));
const { launchBrowser } = await import(path.join(frontend, 'test/page/support/browser.js'));

const ZOOMS = [1, 64, 300, 1e4];
const fmt = (v) => (v == null ? '-' : v.toFixed(2));

const ALLOC_FRAMES = 300;

// Bytes allocated per tick in each view at zoom 1 and 64 about the craft.
async function allocation(context, page, dpr) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  for (const lunar of [true, false]) {
    await page.evaluate((args) => window.load(args), { n: 20000, lunar });
    for (const zoom of [1, 64]) {
      await page.evaluate((args) => window.placeFor(args), { zoom, about: 'craft' });
      await page.evaluate((k) => window.frames(k), 20);
      await cdp.send('HeapProfiler.startSampling', {
        samplingInterval: 64, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true,
      });
      await page.evaluate((k) => window.frames(k), ALLOC_FRAMES);
      const { profile } = await cdp.send('HeapProfiler.stopSampling');
      let bytes = 0;
      const by = new Map();
      const walk = (node) => {
        bytes += node.selfSize;
        const k = `${node.callFrame.functionName} ${node.callFrame.url.split('/').pop()}:${node.callFrame.lineNumber + 1}`;
        by.set(k, (by.get(k) || 0) + node.selfSize);
        node.children.forEach(walk);
      };
      walk(profile.head);
      if (process.env.ALLOC_DETAIL) console.log([...by].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([k, v]) => `${k} ${Math.round(v / ALLOC_FRAMES)}`).join('\n'));
      console.log(`allocation  ${lunar ? 'cislunar' : 'generic '}  dpr ${dpr}  zoom ${String(zoom).padStart(2)} about the craft: ` +
        `${Math.round(bytes / ALLOC_FRAMES)} bytes per tick`);
    }
  }
  await cdp.detach();
}

const server = await startFixtureServer(path.join(here, 'draw_bench.html'));
const browser = await launchBrowser();
try {
  console.log('view      dpr  samples  about  zoom   steady   whole  after-step   (ms; first draw after new data in brackets)');
  for (const dpr of [1, 2]) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, deviceScaleFactor: dpr });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.benchReady === true);
    await allocation(context, page, dpr);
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
