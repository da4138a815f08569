// The trajectory canvas in Debian's chromium: pixels where the geometry puts the spacecraft,
// and the wheel, mouse, touch and resize handling, on a fixture page served from loopback.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { canvasSession } from './canvas_support.js';

const SPACECRAFT = [74, 222, 128];
const EARTH = [56, 189, 248];
const DAY = 86400000;
const R = 2e8; // km, the generic track's reach

const session = canvasSession();

// The fixture page (canvas at client (0, 40), 200 px strip at the right) with a mission shown.
// Generic view: the spacecraft at the second of three samples, (-R/2, -R/2), where it stays.
async function openPage({ dpr = 1, touch = false, lunar = false, queries = false } = {}) {
  const context = await session.browser.newContext({ viewport: { width: 1000, height: 640 }, deviceScaleFactor: dpr, hasTouch: touch });
  const page = await context.newPage();
  // The media queries the page asks for, kept where the test can reach them.
  if (queries) {
    await page.addInitScript(() => {
      const ask = window.matchMedia.bind(window);
      window.queries = [];
      window.matchMedia = (media) => {
        const query = ask(media);
        window.queries.push(query);
        return query;
      };
    });
  }
  await page.goto(session.server.url);
  await page.waitForFunction(() => window.viewReady === true);
  await page.evaluate(({ lunar, R, DAY }) => {
    const now = Date.now();
    const iso = (t) => new Date(t).toISOString();
    const pt = (t, x, y, z = 0) => ({ mission_id: 'm', timestamp: iso(t), x, y, z, vx: 0, vy: 0, vz: 0,
      distance_earth_km: 0, distance_target_km: null, speed_km_s: 1.5, acceleration_km_s2: null });
    const mission = { id: 'm', name: 'Fixture', status: 'active', mission_type: lunar ? 'crewed_lunar' : 'heliocentric',
      reference_frame: 'sun_centered', launch_date: iso(now - 10 * DAY), milestones: [] };
    // Cislunar: gliding at 100,000 km a day along -y, through (-150,000, -100,000) now.
    const points = lunar
      ? [pt(now - DAY, -150000, 0), pt(now + DAY, -150000, -200000)]
      : [pt(now - 2 * DAY, R, 0), pt(now - DAY, -R / 2, -R / 2), pt(now + DAY, 0, R / 4)];
    window.draws = 0;
    const draw = window.view.draw.bind(window.view);
    window.view.draw = () => { draw(); window.draws++; };
    window.view.setData(mission, points, []);
  }, { lunar, R, DAY });
  return { page, context };
}

// Waits until the frame loop has drawn after now.
async function nextDraw(page) {
  const n = await page.evaluate(() => window.draws);
  await page.waitForFunction((n) => window.draws > n, n);
}

const state = (page) => page.evaluate(() => {
  const { canvas, zoom, panX, panY, isDragging, lastStarGenSize } = window.view;
  return { W: canvas.width, H: canvas.height, cssW: canvas.clientWidth, cssH: canvas.clientHeight,
    zoom, panX, panY, isDragging, lastStarGenSize };
});

const pixel = (page, x, y) => page.evaluate(([x, y]) =>
  [...window.view.ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data].slice(0, 3), [x, y]);

// Where the generic view puts the spacecraft, in device pixels, under the present transform.
function craftAt({ W, H, zoom, panX, panY }) {
  const s = Math.min(W, H) * 0.38 / R;
  return [panX + zoom * (0.45 * W - (R / 2) * s), panY + zoom * (0.5 * H + (R / 2) * s)];
}

function assertColour(actual, expected, what) {
  assert.ok(actual.every((v, i) => Math.abs(v - expected[i]) <= 3), `${what}: ${actual} is not ${expected}`);
}

async function assertCraftDrawn(page, what) {
  const st = await state(page);
  const [x, y] = craftAt(st);
  assertColour(await pixel(page, x, y), SPACECRAFT, what);
  // And not where it would be without the transform change.
  return st;
}

test('the canvas is drawn for the selected mission at the geometry of its view', async () => {
  for (const dpr of [1, 2]) {
    const { page, context } = await openPage({ dpr });
    const st = await assertCraftDrawn(page, `generic view at dpr ${dpr}`);
    assert.deepEqual([st.W, st.H], [800 * dpr, 600 * dpr]);
    assert.deepEqual([st.cssW, st.cssH], [800, 600]);
    const [sx, sy] = craftAt(st);
    assert.notDeepEqual(await pixel(page, sx + 40 * dpr, sy), SPACECRAFT);
    await context.close();
  }
  const { page, context } = await openPage({ lunar: true, dpr: 2 });
  const { W, H } = await state(page);
  assertColour(await pixel(page, 0.35 * W, 0.5 * H), EARTH, 'Earth of the cislunar view');
  const s = Math.min(W, H) * 0.85 * 0.45 / 420000;
  // The track is in the x-y plane: projected y is y times the cosine of the obliquity.
  assertColour(await pixel(page, 0.35 * W - 150000 * s, 0.5 * H + 100000 * 0.9174820620691818 * s), SPACECRAFT,
    'spacecraft between the two samples');
  await context.close();
});

test('wheel zooms about the pointer', async () => {
  const { page, context } = await openPage();
  const before = await state(page);
  const [cx, cy] = [300, 200 + 40]; // canvas point (300, 200)
  await page.mouse.move(cx, cy);
  await page.mouse.wheel(0, -100);
  await nextDraw(page);
  const zoomed = await assertCraftDrawn(page, 'after one wheel step up');
  assert.ok(Math.abs(zoomed.zoom - 1.15) < 1e-9);
  // The scene point under the pointer stayed there.
  assert.ok(Math.abs((300 - zoomed.panX) / zoomed.zoom - (300 - before.panX)) < 1e-6);
  assert.ok(Math.abs((200 - zoomed.panY) / zoomed.zoom - (200 - before.panY)) < 1e-6);
  await page.mouse.wheel(0, 100);
  await page.mouse.wheel(0, 100);
  await nextDraw(page);
  const out = await assertCraftDrawn(page, 'after two steps down');
  assert.ok(Math.abs(out.zoom - 1 / 1.15) < 1e-9);
  await context.close();
});

test('a mouse drag goes on outside the canvas and ends where the button is released', async () => {
  const { page, context } = await openPage();
  await page.mouse.move(300, 300);
  await page.mouse.down();
  await page.mouse.move(900, 300, { steps: 4 }); // over the right strip: off the canvas
  await page.mouse.move(500, 10, { steps: 4 }); // over the header strip
  let st = await state(page);
  assert.deepEqual([st.isDragging, st.panX, st.panY, st.zoom], [true, 200, -290, 1]);
  await page.mouse.up();
  await page.mouse.move(500, 500);
  st = await state(page);
  assert.deepEqual([st.isDragging, st.panX, st.panY], [false, 200, -290]);
  assert.equal(await page.evaluate(() => window.view.canvas.style.cursor), 'grab');
  await nextDraw(page);
  await assertCraftDrawn(page, 'after the drag');
  await context.close();
});

test('double-click and the Reset View button return to the initial view', async () => {
  const { page, context } = await openPage();
  const home = craftAt(await state(page));
  for (const reset of [() => page.mouse.dblclick(500, 300), () => page.click('#reset-view')]) {
    await page.mouse.move(400, 300);
    await page.mouse.wheel(0, -100);
    await page.mouse.wheel(0, -100);
    await nextDraw(page);
    assert.ok((await state(page)).zoom > 1.3);
    await reset();
    await nextDraw(page);
    const st = await assertCraftDrawn(page, 'after the reset');
    assert.deepEqual([st.zoom, st.panX, st.panY], [1, 0, 0]);
    assert.deepEqual(craftAt(st), home);
  }
  await context.close();
});

test('a pinch through touch events zooms about the fingers, lifting one finger goes on as a drag', async () => {
  const { page, context } = await openPage({ touch: true });
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
  // Only the second finger moves: chromium sends one event per changed point, so a move of both
  // could come as two steps about different midpoints. Midpoint after the move at client
  // (450, 340): canvas point (450, 300).
  await touch('touchStart', [[350, 340, 0], [450, 340, 1]]);
  await touch('touchMove', [[350, 340, 0], [550, 340, 1]]);
  let st = await state(page);
  assert.ok(Math.abs(st.zoom - 2) < 1e-9, `zoom ${st.zoom}`);
  assert.ok(Math.abs(st.panX - (450 - 450 * 2)) < 1e-6 && Math.abs(st.panY - (300 - 300 * 2)) < 1e-6,
    `pan ${st.panX}, ${st.panY}`);
  await nextDraw(page);
  await assertCraftDrawn(page, 'after the pinch');
  // Lift the second finger (chromium's touch end releases the points it names), then move the
  // first: the view pans from where it was.
  await touch('touchEnd', [[550, 340, 1]]);
  assert.equal((await state(page)).isDragging, true);
  await touch('touchMove', [[370, 330, 0]]);
  const moved = await state(page);
  assert.ok(Math.abs(moved.panX - (st.panX + 20)) < 1e-6 && Math.abs(moved.panY - (st.panY - 10)) < 1e-6);
  assert.equal(moved.zoom, st.zoom);
  await touch('touchEnd', []);
  st = await state(page);
  assert.equal(st.isDragging, false);
  await context.close();
});

test('the canvas follows the window size and keeps its zoom', async () => {
  const { page, context } = await openPage({ dpr: 2 });
  await page.mouse.move(400, 300);
  await page.mouse.wheel(0, -100);
  await page.setViewportSize({ width: 700, height: 500 });
  await page.waitForFunction(() => window.view.canvas.width === 1000);
  await nextDraw(page);
  const st = await assertCraftDrawn(page, 'after the resize');
  assert.deepEqual([st.W, st.H, st.lastStarGenSize], [1000, 920, '1000x920']);
  assert.ok(Math.abs(st.zoom - 1.15) < 1e-9);
  await context.close();
});

// The ratio is changed through the browser's device emulation, which does not send the
// resolution query's "change" event that a move to another screen sends: the test sends it on
// the query the view asked.
test('a change of the device pixel ratio alone, as on a move to a screen of another scale, sizes the canvas anew', async () => {
  const { page, context } = await openPage({ dpr: 1, queries: true });
  const cdp = await context.newCDPSession(page);
  for (const [dpr, size] of [[2, [1600, 1200]], [1.5, [1200, 900]], [1, [800, 600]]]) {
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 640, deviceScaleFactor: dpr, mobile: false });
    const asked = await page.evaluate(() => {
      const query = window.queries.at(-1);
      query.dispatchEvent(new Event('change'));
      return query.media;
    });
    assert.ok(asked.startsWith('(resolution: '), asked);
    await page.waitForFunction((w) => window.view.canvas.width === w, size[0]);
    const st = await state(page);
    assert.deepEqual([st.W, st.H, st.cssW, st.cssH, st.lastStarGenSize], [...size, 800, 600, `${size[0]}x${size[1]}`]);
    await nextDraw(page);
    await assertCraftDrawn(page, `at ratio ${dpr}`);
  }
  await context.close();
});

test('at a milestone\'s time the craft shows over its diamond', async () => {
  const { page, context } = await openPage({ dpr: 2 });
  await page.evaluate(() => {
    const { view } = window;
    const m = { ...view.mission, milestones: [{ name: 'Here', status: 'upcoming', date: view.points[1].timestamp, met_seconds: null }] };
    view.setData(m, view.points, []);
  });
  await nextDraw(page);
  await assertCraftDrawn(page, 'over the diamond');
  await context.close();
});
