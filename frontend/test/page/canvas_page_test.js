// The trajectory canvas in the whole page, as a person sees it: the start view, a deep zoom and
// a narrow window with a long mission name, each written as a screenshot.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageSession, screenshotPath, until } from './support/browser.js';
import { NOW, catalogue, track, tracks } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();

const SPACECRAFT = [74, 222, 128];

// The canvas's pixels as RGBA rows, with its size and its place in the page.
const canvasPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('trajectory-canvas');
  const { width: W, height: H } = canvas;
  const rect = canvas.getBoundingClientRect();
  return { W, H, left: rect.left, top: rect.top, data: [...canvas.getContext('2d').getImageData(0, 0, W, H).data] };
});

const near = (px, c, tol = 6) => Math.abs(px[0] - c[0]) <= tol && Math.abs(px[1] - c[1]) <= tol && Math.abs(px[2] - c[2]) <= tol;

// Centre of the pixels in the spacecraft's colour, canvas device pixels; null when there are none.
function craftCentre({ W, data }) {
  let sx = 0;
  let sy = 0;
  let n = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i + 3] === 255 && near(data.slice(i, i + 3), SPACECRAFT, 2)) {
      sx += (i / 4) % W;
      sy += Math.floor(i / 4 / W);
      n++;
    }
  }
  return n ? [sx / n, sy / n, n] : null;
}

// Runs the page's paused clock on until the frame loop has drawn again (a tick whose picture
// does not change draws nothing), then one tick more.
async function nextFrames(page) {
  const n = await page.evaluate(() => window.__draws);
  for (let i = 0; i < 40 && (await page.evaluate(() => window.__draws)) <= n; i++) await page.clock.runFor(100);
  await page.clock.runFor(100);
  await until(page, (m) => window.__draws > m, n);
}

test('start view, then forty wheel steps in about the craft: its disc covers the canvas, the overlay stays over it', async () => {
  const { page, context, errors } = await bootShellPage(session);
  await nextFrames(page);
  await page.screenshot({ path: screenshotPath('canvas-1400x900-start.png') });
  const start = await canvasPixels(page);
  const [cx, cy] = craftCentre(start);
  // Forty wheel steps in about the craft: zoom 1.15^40, about 270.
  await page.mouse.move(start.left + cx, start.top + cy);
  for (let i = 0; i < 40; i++) await page.mouse.wheel(0, -100);
  await nextFrames(page);
  await page.screenshot({ path: screenshotPath('canvas-1400x900-zoom-270.png') });
  // The disc, 4 px across at zoom 1, is over 2,000 px across now.
  const deep = await canvasPixels(page);
  const [, , area] = craftCentre(deep);
  assert.ok(area > 0.95 * deep.W * deep.H, `${area} of ${deep.W * deep.H} pixels in the craft's colour`);
  const overlay = deep.data.slice(4 * (80 * deep.W + 20), 4 * (80 * deep.W + 200));
  assert.ok(overlay.some((v, i) => i % 4 === 0 && v < 200), 'overlay text over the disc');
  assert.deepEqual(errors, []);
  await context.close();
});

test('narrow window, a 200-character name: the overlay ends it with "…" inside the canvas', async () => {
  const missions = catalogue();
  const start = missions.find((m) => m.status === 'active');
  start.name = `${start.name} `.repeat(20).slice(0, 200);
  const { page, context, errors } = await bootShellPage(session, { missions, trajectories: tracks() },
    { contextOptions: { viewport: { width: 420, height: 800 } } });
  await nextFrames(page);
  await page.screenshot({ path: screenshotPath('canvas-420x800-long-name.png') });
  const { W, data } = await canvasPixels(page);
  // The name's row (baseline 28 px, bold 13 px) has no text within the right margin of 20 px.
  let rightmost = 0;
  for (let y = 14; y <= 32; y++) {
    for (let x = 0; x < W; x++) {
      const i = 4 * (y * W + x);
      if (near(data.slice(i, i + 3), [148, 163, 184], 40) && data[i + 3] > 128) rightmost = Math.max(rightmost, x);
    }
  }
  assert.ok(rightmost > W / 2 && rightmost <= W - 20, `name drawn up to x = ${rightmost} of ${W}`);
  assert.deepEqual(errors, []);
  await context.close();
});

// Keeps the texts the page draws straight on the trajectory canvas (the overlay's; the kept
// layers are drawn elsewhere), in order.
function recordCanvasTexts() {
  window.__texts = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    if (this.canvas.id === 'trajectory-canvas') window.__texts.push(text);
    return fill.call(this, text, ...rest);
  };
}

const HOUR = 3600000;
const footerOf = (p) => `Est. from ${p.timestamp.slice(0, 10)} ${p.timestamp.slice(11, 16)} UTC`;

test('cislunar view: the overlay shows the craft\'s sample at now, whatever the samples of the Moon\'s track', async () => {
  // The craft's track starts ten hours after the Moon's; now is 20 h after the Moon's start, then
  // 40 h, where the Moon's index is past the end of the craft's track.
  for (const [hoursIn, index] of [[20, 10], [40, 30]]) {
    const all = tracks();
    all['artemis-2'] = track('artemis-2', { count: 31, hoursAhead: 40 - hoursIn, at: (i) => [100000 + 10000 * i, 0, 0] });
    all['artemis-2-moon'] = track('artemis-2-moon', { count: 61, hoursAhead: 60 - hoursIn, at: (i) => [0, 384400, 100 * i] });
    assert.equal(Date.parse(all['artemis-2-moon'][0].timestamp), NOW - hoursIn * HOUR);
    const { page, context, errors, panelName } = await bootShellPage(session, { trajectories: all }, {
      contextOptions: { viewport: { width: 1400, height: 900 } },
    });
    await page.addInitScript(recordCanvasTexts);
    await page.reload();
    await page.waitForSelector('.mission-card[data-id]');
    await nextFrames(page);
    assert.match(await panelName(), /Artemis/);
    const sample = all['artemis-2'][index];
    const texts = await page.evaluate(() => window.__texts);
    assert.ok(texts.includes(`Distance: ${100 + 10 * index}K km`), `at T0+${hoursIn} h: ${texts.join(' | ')}`);
    assert.ok(texts.includes(footerOf(sample)), `at T0+${hoursIn} h: ${texts.join(' | ')}`);
    await page.screenshot({ path: screenshotPath(`canvas-cislunar-moon-ahead-${hoursIn}h.png`) });
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('a sample at x = 1e308: the Sun, the path, the craft and the overlay show as the scale gives them', async () => {
  const cases = [
    ['first-of-200', (i) => (i === 0 ? [1e308, 0, 0] : [2.4e8 * Math.cos(2 + i / 400), 2.4e8 * Math.sin(2 + i / 400), 0]), 200,
      'Distance: 240.00M km'],
    ['single', () => [1e308, 0, 0], 1, `Distance: ${BigInt(1e299)}.00B km`],
  ];
  for (const [name, at, count, distance] of cases) {
    const all = tracks();
    const id = 'parker-solar-probe';
    all[id] = track(id, { count, hoursAhead: 0, at });
    const { page, context, errors, card } = await bootShellPage(session, { trajectories: all });
    await page.addInitScript(recordCanvasTexts);
    await page.reload();
    await page.waitForSelector('.mission-card[data-id]');
    await card(id).click();
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath(`canvas-1e308-${name}.png`) });
    const pixels = await canvasPixels(page);
    assert.ok(craftCentre(pixels), `${name}: the craft is drawn`);
    const texts = await page.evaluate(() => window.__texts);
    assert.ok(texts.includes(distance), `${name}: ${texts.join(' | ')}`);
    assert.ok(texts.includes(footerOf(all[id][count - 1])), name);
    // The Sun's disc at the centre of the generic view, around the craft that the scale puts there
    // too in the first case.
    const { W, H, data } = pixels;
    let sun = 0;
    for (let y = Math.round(0.5 * H) - 10; y <= Math.round(0.5 * H) + 10; y++) {
      for (let x = Math.round(0.45 * W) - 10; x <= Math.round(0.45 * W) + 10; x++) {
        const i = 4 * (y * W + x);
        if (near(data.slice(i, i + 3), [251, 191, 36], 12)) sun++;
      }
    }
    assert.ok(sun >= 8, `${name}: ${sun} pixels of the Sun at the centre`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});
