// A small W3C WebDriver client over fetch, for Debian's WebKitWebDriver on 127.0.0.1.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
export const KEYS = {
    F1: '\uE031', CONTROL: '\uE009', TAB: '\uE004', SHIFT: '\uE008', ENTER: '\uE007',
    ESCAPE: '\uE00C', SPACE: '\uE00D', PAGE_UP: '\uE00E', PAGE_DOWN: '\uE00F', END: '\uE010',
    HOME: '\uE011', ARROW_UP: '\uE013', ARROW_DOWN: '\uE015',
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A port that was free a moment ago on 127.0.0.1.
async function freePort() {
    return new Promise((resolve, reject) => {
        const probe = createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// Starts the driver; resolves once it reports ready. stop() ends it. `onLine`, when given, hears
// each line the driver and the programs it starts write to standard error.
export async function startDriver({ binary = '/usr/bin/WebKitWebDriver', env = process.env, onLine } = {}) {
    const port = await freePort();
    const child = spawn(binary, [`--port=${port}`, '--host=127.0.0.1'], {
        env, stdio: ['ignore', 'ignore', 'pipe'],
    });
    // The last of it, for the message when the driver ends before it is ready.
    let stderr = '';
    let partial = '';
    child.stderr.on('data', (d) => {
        stderr = (stderr + d).slice(-65_536);
        if (!onLine) return;
        const lines = (partial + d).split('\n');
        partial = lines.pop();
        for (const line of lines) onLine(line);
    });
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 15_000;
    while (Date.now() < deadline) {
        if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${stderr}`);
        try {
            const r = await fetch(`${base}/status`);
            if ((await r.json()).value?.ready) break;
        } catch { /* not listening yet */ }
        await sleep(100);
    }
    return {
        base,
        stop: async () => {
            if (child.exitCode !== null) return;
            child.kill('SIGTERM');
            await new Promise((resolve) => child.once('exit', resolve));
        },
    };
}

async function call(base, method, path, body) {
    const r = await fetch(`${base}${path}`, {
        method,
        headers: body ? { 'Content-Type': 'application/json' } : undefined,
        body: body ? JSON.stringify(body) : undefined,
    });
    const reply = await r.json();
    if (!r.ok || reply.value?.error) {
        const e = reply.value ?? {};
        throw new Error(`${method} ${path}: ${e.error ?? r.status} ${e.message ?? ''}`.trim());
    }
    return reply.value;
}

// One session on a program started by the driver with `args`.
export async function newSession(driver, binary, args = ['--automation']) {
    const value = await call(driver.base, 'POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    const base = `${driver.base}/session/${value.sessionId}`;
    const s = {
        url: () => call(base, 'GET', '/url'),
        // The script's value; `script` is a function body, `args` its arguments.
        execute: (script, args = []) => call(base, 'POST', '/execute/sync', { script, args }),
        find: async (css) => (await call(base, 'POST', '/element',
            { using: 'css selector', value: css }))[ELEMENT],
        click: (id) => call(base, 'POST', `/element/${id}/click`, {}),
        // Finds and clicks; tries again when the page redrew the element in between, or when
        // something still lay over it (an animation not quite over on a busy machine).
        clickOn: async (css) => {
            for (let attempt = 1; ; attempt++) {
                try {
                    return await s.click(await s.find(css));
                } catch (e) {
                    if (attempt === 3 || !/stale element|click intercepted/.test(e.message)) throw e;
                    await sleep(300);
                }
            }
        },
        // Presses the keys in order, then lets them go in reverse order.
        keys: (...keys) => call(base, 'POST', '/actions', {
            actions: [{
                type: 'key', id: 'keyboard',
                actions: [...keys.map((value) => ({ type: 'keyDown', value })),
                    ...[...keys].reverse().map((value) => ({ type: 'keyUp', value }))],
            }],
        }),
        // One turn of the mouse wheel by `deltaY` CSS pixels with the pointer at (x, y) of the
        // viewport.
        wheel: (x, y, deltaY) => call(base, 'POST', '/actions', {
            actions: [{
                type: 'wheel', id: 'wheel',
                actions: [{ type: 'scroll', origin: 'viewport', x, y, deltaX: 0, deltaY }],
            }],
        }),
        screenshot: async () => Buffer.from(await call(base, 'GET', '/screenshot'), 'base64'),
        end: () => call(base, 'DELETE', '').catch(() => undefined),
        // Polls `script` until `accept` takes its value; resolves to that value.
        waitFor: async (what, script, { args = [], timeoutMs = 20_000, accept = (v) => v } = {}) => {
            const deadline = Date.now() + timeoutMs;
            let last;
            while (Date.now() < deadline) {
                last = await s.execute(script, args);
                if (accept(last)) return last;
                await sleep(200);
            }
            throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
        },
    };
    return s;
}
