// The program's remote services, faked on 127.0.0.1 for the end-to-end test and the benchmark:
// the Horizons API (replies computed for each query), the DSN Now feed (a fixture document), the
// version endpoint, the missions-configuration endpoint (a 404, so the built-in catalogue stays,
// until a list is set), and a 404 for everything else. Each reply of the Horizons API or the
// missions endpoint can be held back for a while.
//
// As a program: node fake_services.mjs [--port N] [--dsn FILE] [--verbose]
// prints {"port":N,"url":"http://127.0.0.1:N"} on one line once it listens, and runs until its
// standard input closes or it gets SIGTERM or SIGINT.
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { horizonsReply } from './horizons_reply.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const DEFAULT_DSN_FEED = join(here, 'dsn_feed.xml');
export const VERSION_TEXT = '0.5.2\n';

function send(res, status, type, body) {
    // A client that gave up on a held reply has closed its connection.
    if (res.destroyed) return;
    res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body) });
    res.end(body);
}

const notFound = (res) => send(res, 404, 'text/html',
    '<!doctype html><title>404</title><p>Not found on the loopback fixture.</p>\n');

// Starts the server; resolves to { port, url, requests, setMissionsList(text),
// setMissionsDelay(ms), setHorizonsDelay(ms), close() }. `requests` collects "METHOD path?query"
// of every request in arrival order; a list set with setMissionsList is the missions endpoint's
// reply from then on. The delays hold each reply of the missions endpoint or of the Horizons API
// that long (a slow or hanging service). `feedFor(n, fixture)`, when given, makes the body of the
// n-th feed request (from 0) out of the fixture's text.
export async function startFakeServices(
    { port = 0, dsnFeed = DEFAULT_DSN_FEED, feedFor, log } = {}) {
    const feed = readFileSync(dsnFeed, 'utf8');
    let feedRequests = 0;
    let missionsList;
    const delays = { missions: 0, horizons: 0 };
    const requests = [];
    const later = (ms, reply) => (ms > 0 ? setTimeout(reply, ms) : reply());
    const server = http.createServer((req, res) => {
        requests.push(`${req.method} ${req.url}`);
        log?.(`${req.method} ${req.url}`);
        const url = new URL(req.url, 'http://127.0.0.1');
        if (req.method !== 'GET') return send(res, 405, 'text/plain', 'method not allowed\n');
        switch (url.pathname) {
            case '/api/horizons.api': {
                const { status, body } = horizonsReply(url.searchParams);
                return later(delays.horizons, () => send(res, status, 'application/json', body));
            }
            case '/dsn/data/dsn.xml':
                return send(res, 200, 'text/xml', feedFor ? feedFor(feedRequests++, feed) : feed);
            case '/version/windows':
                return send(res, 200, 'text/plain', VERSION_TEXT);
            case '/api/missions-config': {
                const list = missionsList;
                return later(delays.missions, () => (list !== undefined
                    ? send(res, 200, 'application/json', list) : notFound(res)));
            }
            default:
                return notFound(res);
        }
    });
    server.keepAliveTimeout = 30_000;
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', resolve);
    });
    const actual = server.address().port;
    return {
        port: actual,
        url: `http://127.0.0.1:${actual}`,
        requests,
        setMissionsList: (text) => {
            missionsList = text;
        },
        setMissionsDelay: (ms) => {
            delays.missions = ms;
        },
        setHorizonsDelay: (ms) => {
            delays.horizons = ms;
        },
        close: () => new Promise((resolve) => {
            server.closeAllConnections?.();
            server.close(() => resolve());
        }),
    };
}

// The environment that points the program's loopback builds at these services.
export function loopbackEnv(url) {
    return {
        VANTOREL_TEST_HORIZONS_URL: url,
        VANTOREL_TEST_DSN_URL: url,
        VANTOREL_TEST_MISSIONS_URL: `${url}/api/missions-config`,
        VANTOREL_TEST_VERSION_URL: `${url}/version/windows`,
    };
}

function option(args, name) {
    const i = args.indexOf(name);
    return i >= 0 ? args[i + 1] : undefined;
}

async function main(args) {
    const verbose = args.includes('--verbose');
    const services = await startFakeServices({
        port: Number(option(args, '--port') ?? 0),
        dsnFeed: option(args, '--dsn') ?? DEFAULT_DSN_FEED,
        log: verbose ? (line) => process.stderr.write(`fake-services: ${line}\n`) : undefined,
    });
    process.stdout.write(`${JSON.stringify({ port: services.port, url: services.url })}\n`);
    const stop = () => services.close().then(() => process.exit(0));
    process.on('SIGTERM', stop);
    process.on('SIGINT', stop);
    process.stdin.on('end', stop);
    process.stdin.on('error', stop);
    process.stdin.resume();
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
    main(process.argv.slice(2)).catch((e) => {
        process.stderr.write(`fake-services: ${e.message}\n`);
        process.exit(1);
    });
}
