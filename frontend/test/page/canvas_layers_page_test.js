// Frames composed from the kept layers against the same state drawn whole, in Debian's chromium:
// at several zooms, pans and times, in both views, at device ratio 1 and 2. The layers are
// copied pixel for pixel; a glow drawn over a copied picture (the craft's, each frame) comes out
// up to a few levels apart in colour from the same glow drawn over the picture itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { canvasSession } from './canvas_support.js';

// Largest difference at any pixel of the opacity or of a colour channel times the opacity (the
// canvas is seen over the panel's background), out of 255.
const TOLERANCE = 3;

const session = canvasSession();

// Installs a settable clock and a mission on the fixture page: a lunar loop with its Moon track
// and milestones, or a heliocentric spiral; samples every 20 minutes over 10 days.
async function openView(dpr, lunar, { moonOnTrack = false } = {}) {
  const context = await session.browser.newContext({ viewport: { width: 1000, height: 640 }, deviceScaleFactor: dpr });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(session.server.url);
  await page.waitForFunction(() => window.viewReady === true);
  await page.evaluate(([lunar, moonOnTrack]) => {
    const T0 = Date.UTC(2026, 3, 1);
    const DAY = 86400000;
    window.clock = T0 + 3 * DAY;
    Date.now = () => window.clock;
    const iso = (t) => new Date(t).toISOString();
    const n = 720;
    const pt = (i, p) => ({ mission_id: 'm', timestamp: iso(T0 + i * 1200000), ...p, vx: 0, vy: 0, vz: 0,
      distance_earth_km: 0, distance_target_km: null, speed_km_s: 1.5, acceleration_km_s2: 1e-6 });
    const points = [];
    const moon = [];
    for (let i = 0; i < n; i++) {
      const a = (i / (n - 1)) * 2 * Math.PI;
      points.push(pt(i, lunar
        ? { x: 200000 * Math.sin(a) + 190000 * (1 - Math.cos(a)), y: 120000 * Math.sin(2 * a), z: 30000 * Math.sin(a) }
        : { x: (1 + a / 7) * 1.5e8 * Math.cos(2 * a), y: (1 + a / 7) * 1.5e8 * Math.sin(2 * a), z: 0 }));
      const b = a / 2.7;
      moon.push(pt(i, { x: 384400 * Math.cos(b + 1), y: 384400 * Math.sin(b + 1), z: 0 }));
    }
    const milestones = [0.5, 3, 3.02, 6, 9].map((d, k) => ({ name: `Event ${k}`, status: 'upcoming',
      date: iso(T0 + d * DAY), met_seconds: null }));
    const mission = { id: 'm', name: 'Layered', status: 'active', mission_type: lunar ? 'crewed_lunar' : 'heliocentric',
      reference_frame: 'earth_centered', launch_date: iso(T0 - DAY), milestones };
    // The Moon may follow the craft's own track, an hour behind, to pass over its milestones.
    const moonPoints = moonOnTrack ? points.map((p, i) => ({ ...points[Math.max(0, i - 3)], timestamp: p.timestamp })) : moon;
    window.view.setData(mission, points, lunar ? moonPoints : []);
    window.view.stopAnimation();
  }, [lunar, moonOnTrack]);
  return { page, context, errors };
}

// Draws the given states one after another from the kept layers, then the last one whole,
// and compares the two pictures of the last state.
function compare(page, states) {
  return page.evaluate((states) => {
    const { view } = window;
    const { width: W, height: H } = view.canvas;
    view.resetView();
    for (const s of states) {
      window.clock = s.clock ?? window.clock;
      if (s.zoom !== undefined) {
        // Zoom about a canvas point given as fractions of the canvas.
        const [px, py] = [s.about[0] * W, s.about[1] * H];
        Object.assign(view, { zoom: s.zoom, panX: px - px * s.zoom, panY: py - py * s.zoom });
      }
      if (s.pan) {
        view.panX += s.pan[0];
        view.panY += s.pan[1];
      }
      view.draw();
    }
    const layered = view.ctx.getImageData(0, 0, W, H).data;
    view.drawWhole();
    const whole = view.ctx.getImageData(0, 0, W, H).data;
    let worst = 0;
    let differing = 0;
    let painted = 0;
    let box = null;
    for (let i = 0; i < whole.length; i += 4) {
      // As the eye sees it over the panel: colour times opacity.
      let d = Math.abs(layered[i + 3] - whole[i + 3]);
      for (let c = 0; c < 3; c++) {
        d = Math.max(d, Math.abs(layered[i + c] * layered[i + 3] - whole[i + c] * whole[i + 3]) / 255);
      }
      if (d > 0) {
        differing++;
        const p = i / 4;
        const x = p % W;
        const y = Math.floor(p / W);
        box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
      }
      if (d > worst) worst = d;
      if (whole[i + 3] > 0) painted++;
    }
    // Leave the canvas as the frame loop would find it.
    view.draw();
    return { worst, differing, painted, box };
  }, states);
}

const HOUR = 3600000;
const MIN = 60000;

// Sequences that end in the state compared: steady frames with the clock moving, the travelled
// part moving on, zoom steps, pans, deep zooms.
const SEQUENCES = [
  ['start view, clock moving', [{}, { clock: '+100' }, { clock: '+200' }]],
  ['travelled part moves on', [{}, { clock: '+20m' }, { clock: '+41m' }]],
  ['zoom 5 about the centre, then a step', [{ zoom: 5, about: [0.4, 0.5] }, { zoom: 5 * 1.15, about: [0.4, 0.5] }, { clock: '+100' }]],
  ['panned', [{ pan: [120, -80] }, { clock: '+100' }, { pan: [-30, 10] }, { clock: '+300' }]],
  ['deep zoom 300 about the middle', [{ zoom: 300, about: [0.5, 0.5] }, { clock: '+100' }, { clock: '+200' }]],
  ['zoom 64 then out again', [{ zoom: 64, about: [0.3, 0.6] }, { zoom: 1, about: [0.3, 0.6] }, { clock: '+3h' }]],
];

function resolveClock(states, start) {
  let t = start;
  return states.map((s) => {
    if (!s.clock) return s;
    const [, n, unit] = /^\+(\d+)(m|h)?$/.exec(s.clock);
    t += Number(n) * (unit === 'm' ? MIN : unit === 'h' ? HOUR : 1);
    return { ...s, clock: t };
  });
}

test('frames from the kept layers match the whole draw of the same state', async () => {
  for (const dpr of [1, 2]) {
    for (const lunar of [true, false]) {
      const { page, context, errors } = await openView(dpr, lunar);
      const start = await page.evaluate(() => window.clock);
      for (const [what, states] of SEQUENCES) {
        const r = await compare(page, resolveClock(states, start));
        const where = `${lunar ? 'cislunar' : 'generic'} view at dpr ${dpr}, ${what}`;
        assert.ok(r.painted > 1000, `${where}: something is drawn`);
        assert.ok(r.worst <= TOLERANCE, `${where}: differs by ${r.worst} at ${r.differing} pixels in ${r.box}`);
      }
      assert.deepEqual(errors, []);
      await context.close();
    }
  }
});

// The craft crossing the milestone layer and the Moon (cislunar) while the layers stay: the
// boxes repainted each frame have to restore what the craft left.
test('a moving craft and Moon leave no trace on the kept picture; the milestones stay over the Moon', async () => {
  for (const moonOnTrack of [false, true]) {
    const { page, context } = await openView(2, true, { moonOnTrack });
    const start = await page.evaluate(() => window.clock);
    // Twelve frames five minutes apart: the Moon, an hour behind on the craft's track, ends on the
    // milestone at three days.
    const states = [{ zoom: 3, about: [0.55, 0.4] }];
    for (let k = 1; k <= 12; k++) states.push({ clock: '+5m' });
    const r = await compare(page, resolveClock(states, start));
    assert.ok(r.worst <= TOLERANCE, `differs by ${r.worst} at ${r.differing} pixels in ${r.box}`);
    await context.close();
  }
});
