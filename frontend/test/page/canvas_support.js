// Page-test support for the trajectory canvas: a loopback server for a small fixture page that
// loads the canvas modules straight from the source tree.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { launchBrowser } from './support/browser.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const srcRoot = path.resolve(here, '../../src');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

// Serves the fixture page at "/" and files under frontend/src at "/src/...".
export async function startFixtureServer(fixture = path.join(here, 'canvas_fixture/index.html')) {
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = null;
    if (url.pathname === '/') file = fixture;
    else if (url.pathname.startsWith('/src/')) {
      const resolved = path.resolve(srcRoot, `.${url.pathname.slice('/src'.length)}`);
      if (resolved.startsWith(srcRoot + path.sep)) file = resolved;
    }
    try {
      if (!file) throw new Error('not served');
      const body = await fs.readFile(file);
      res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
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
