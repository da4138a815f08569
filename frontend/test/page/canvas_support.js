// Page-test support for the trajectory canvas: the tests' static server with a small fixture
// page that loads the canvas modules straight from the source tree, and one browser per file.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { launchBrowser } from './support/browser.js';
import { startFixtureServer as serveFixture } from './support/server.js';

const here = path.dirname(fileURLToPath(import.meta.url));

// Serves the fixture page at "/" and files under frontend/src at "/src/...".
export function startFixtureServer(fixture = path.join(here, 'canvas_fixture/index.html')) {
  return serveFixture(fixture);
}

// The fixture server and one browser for the tests of a file; `session.server` and
// `session.browser` are set once the file's tests start.
export function canvasSession() {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await startFixtureServer();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}
