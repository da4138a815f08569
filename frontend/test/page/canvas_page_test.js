// The trajectory canvas in the whole page, as a person sees it: the start view, a deep zoom and
// a narrow window with a long mission name, each written as a screenshot.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageSession, screenshotPath, until } from './support/browser.js';
import { catalogue, tracks } from './support/fixtures.js';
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
