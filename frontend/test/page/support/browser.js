// Debian's chromium through playwright-core, one browser per test file.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

import { installFakeBridge, watchPage } from './fake_bridge.js';
import { NOW } from './fixtures.js';
import { startPageServer } from './server.js';

const FRONTEND = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// How long a page operation or a wait may take: generous, since the files' browsers run side by
// side and often beside a build. A fault still fails, only later.
const PATIENCE_MS = 15000;

// `scrollBars`: drawn as on a desktop, where headless chromium hides them by default.
export function launchBrowser({ scrollBars = false } = {}) {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    ignoreDefaultArgs: scrollBars ? ['--hide-scrollbars'] : [],
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}

// One loopback server (started with `serverOptions`) and one browser for the tests of a file.
export function pageSession(serverOptions) {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await startPageServer(serverOptions);
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

// A page at `url` with its clock paused at NOW and, unless `bridge` is null, the fake bridge.
// `contextOptions` go to the browser context (viewport, touch, scripts off).
export async function openPage(browser, url, { bridge = null, contextOptions = {} } = {}) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, ...contextOptions });
  context.setDefaultTimeout(PATIENCE_MS);
  const page = await context.newPage();
  const errors = [];
  // Uncaught exceptions and unhandled rejections of the page's scripts.
  page.on('pageerror', (err) => errors.push(err));
  // Installed a little earlier, since the installed clock runs until it is paused.
  await page.clock.install({ time: NOW - 60000 });
  await page.clock.pauseAt(NOW);
  await page.addInitScript(watchPage);
  if (bridge) await page.addInitScript(installFakeBridge, bridge);
  await page.goto(url);
  return { page, context, errors };
}

export function screenshotPath(name) {
  const dir = process.env.VANTOREL_SCREENSHOT_DIR ?? path.join(FRONTEND, 'test-output');
  mkdirSync(dir, { recursive: true });
  return path.join(dir, name);
}

// Polls `check` until it returns a truthy value, in real time, so the page clock stays put.
export async function eventually(check, { timeout = PATIENCE_MS } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${check}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Polls `fn` in the page until it returns a truthy value.
export function until(page, fn, arg) {
  return eventually(() => page.evaluate(fn, arg));
}

// A page with the fake bridge, booted: its cards drawn.
export async function openShellPage(browser, url, bridge, options = {}) {
  const opened = await openPage(browser, url, { bridge, ...options });
  await opened.page.waitForSelector('.mission-card[data-id], #mission-list:empty', { state: 'attached' });
  return opened;
}
