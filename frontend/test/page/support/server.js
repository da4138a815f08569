// A loopback server for the page: the page under the shell's completed script policy, its
// scripts and style sheet, and, when asked, the HTTP and WebSocket paths a browser-only page uses.
import { execFile } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { mkdtemp } from 'node:fs/promises';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const FRONTEND = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const CSP = "default-src 'self'; style-src 'self' 'unsafe-inline'";
const NONCE_PLACEHOLDER = '__VANTOREL_NONCE_VAL__';
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

const sha256 = (bytes) => `'sha256-${createHash('sha256').update(bytes).digest('base64')}'`;

// The page as the program embeds it: VANTOREL_PAGE_DIST when given, else a default build (no
// analytics) made now into a folder of its own.
async function preparePage() {
  if (process.env.VANTOREL_PAGE_DIST) return { root: path.resolve(process.env.VANTOREL_PAGE_DIST) };
  const out = await mkdtemp(path.join(os.tmpdir(), 'vantorel-page-'));
  const env = { ...process.env, VANTOREL_FRONTEND_OUT: out };
  for (const key of ['VANTOREL_ANALYTICS_URL', 'VANTOREL_ANALYTICS_SITE_ID', 'VANTOREL_ANALYTICS_INTEGRITY']) {
    delete env[key];
  }
  const remove = () => rmSync(out, { recursive: true, force: true });
  process.on('exit', remove); // also when the run ends before the server is closed
  await promisify(execFile)(process.execPath, ['build.mjs'], { cwd: FRONTEND, env });
  return { root: out, cleanup: remove };
}

// The three scripts whose hashes the policy carries, in the order of their names: the app
// module, the page module, the window module.
function scriptHashes(root) {
  const assets = path.join(root, 'assets');
  return readdirSync(assets)
    .filter((f) => f.endsWith('.js'))
    .sort()
    .map((f) => sha256(readFileSync(path.join(assets, f))));
}

// Each placeholder gets its own fresh nonce; script-src gets 'self', the nonces, the hashes.
export function completePage(html, hashes) {
  const nonces = [];
  const page = html.replaceAll(NONCE_PLACEHOLDER, () => {
    nonces.push(randomBytes(8).readBigUInt64LE().toString());
    return nonces[nonces.length - 1];
  });
  const scriptSrc = ["'self'", ...nonces.map((n) => `'nonce-${n}'`), ...hashes].join(' ');
  return { page, policy: `${CSP}; script-src ${scriptSrc}` };
}

function wsAccept(key) {
  return createHash('sha1').update(`${key}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`).digest('base64');
}

function wsTextFrame(text) {
  const payload = Buffer.from(text);
  let head;
  if (payload.length < 126) head = Buffer.from([0x81, payload.length]);
  else if (payload.length < 65536) head = Buffer.from([0x81, 126, payload.length >> 8, payload.length & 255]);
  else {
    head = Buffer.alloc(10);
    head[0] = 0x81;
    head[1] = 127;
    head.writeBigUInt64BE(BigInt(payload.length), 2);
  }
  return Buffer.concat([head, payload]);
}

// `api`: null, or { missions, trajectories: {id: points}, dsn: [message, ...] } for the
// browser-only paths. `requests` records every request path in order.
export async function startPageServer({ api = null } = {}) {
  const { root, cleanup } = await preparePage();
  const hashes = scriptHashes(root);
  const fileFor = (pathname) => {
    const file = path.resolve(root, pathname === '/' ? 'index.html' : decodeURIComponent(pathname.slice(1)));
    return file.startsWith(root + path.sep) ? file : null;
  };
  return serveFiles({ fileFor, api, html: (text) => completePage(text, hashes), cleanup });
}

// A page of the tests' own (`fixture`, at "/") that loads the page's modules straight from
// frontend/src (at "/src/..."), served as they are, without a script policy.
export function startFixtureServer(fixture) {
  const src = path.join(FRONTEND, 'src');
  const fileFor = (pathname) => {
    if (pathname === '/') return fixture;
    if (!pathname.startsWith('/src/')) return null;
    const file = path.resolve(src, `.${decodeURIComponent(pathname.slice('/src'.length))}`);
    return file.startsWith(src + path.sep) ? file : null;
  };
  return serveFiles({ fileFor, html: (text) => ({ page: text, policy: null }) });
}

// The one static server: `fileFor(pathname)` names the file for a path (null: none), `html`
// completes an HTML file into { page, policy }.
async function serveFiles({ fileFor, html, api = null, cleanup }) {
  const requests = [];
  const sockets = new Set();

  const server = createServer((req, res) => {
    requests.push(req.url);
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname.startsWith('/api/')) return answerApi(api, url, res);
    let file = null;
    try {
      file = fileFor(url.pathname);
    } catch {
      file = null; // a path that does not decode
    }
    if (!file || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
    if (type === 'text/html') {
      const { page, policy } = html(readFileSync(file, 'utf8'));
      const headers = { 'Content-Type': type };
      if (policy) headers['Content-Security-Policy'] = policy;
      res.writeHead(200, headers).end(page);
      return;
    }
    res.writeHead(200, { 'Content-Type': type }).end(readFileSync(file));
  });

  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  server.on('upgrade', (req, socket) => {
    requests.push(req.url);
    if (req.url !== '/ws/dsn' || !api) {
      socket.destroy();
      return;
    }
    socket.write(
      'HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
        `Sec-WebSocket-Accept: ${wsAccept(req.headers['sec-websocket-key'])}\r\n\r\n`,
    );
    // A text message is sent as it is, anything else as its JSON.
    for (const message of api.dsn ?? []) {
      socket.write(wsTextFrame(typeof message === 'string' ? message : JSON.stringify(message)));
    }
    socket.on('data', () => {});
  });

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () =>
      new Promise((resolve) => {
        for (const s of sockets) s.destroy();
        server.close(resolve);
      }).then(cleanup),
  };
}

function answerApi(api, url, res) {
  const json = (body) => res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(body));
  if (!api) return res.writeHead(404).end();
  if (url.pathname === '/api/missions') return json(api.missions);
  const match = /^\/api\/missions\/([^/]+)\/trajectory$/.exec(url.pathname);
  if (!match) return res.writeHead(404).end();
  const points = api.trajectories[decodeURIComponent(match[1])];
  return points ? json(points) : res.writeHead(404).end();
}
