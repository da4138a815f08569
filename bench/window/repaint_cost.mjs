// What the web view costs to show a change, the floor under the program's cost while it sits
// open. The bare window (bench/window/bare_window.cpp, --paint-only: painted as the program paints on a
// machine without a GPU render node) shows small pages that change one thing at a set rate: a
// text, an element's opacity, a fill on a canvas, a paused animation's time. Each start is
// measured over `settle` seconds after `skip` seconds from its first paint, alternated in one run,
// with the program's benchmark build beside them when --app is given. Prints the CPU time of each
// process tree, its UI and web processes, and the display link's thread (the UI process thread
// that ticks at the display's rate while the web view asks for frames).
//
//   node bench/window/repaint_cost.mjs --bare build/bench/bare_window [--app build/bench/vantorel_bench]
//        [--runs 3] [--skip 10] [--settle 30]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { loopbackEnv, startFakeServices } from '../../app/tests/e2e/fake_services.mjs';
import { ensureDisplay, optionGetter, sleep } from './bench_cli.mjs';
import { commandName, threadTicks, tree } from './process_tree.mjs';
import { median, startPainted, stopTree } from './window_run.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const CLK_TCK = 100;
const DISPLAY_LINK_THREAD = 'VBlankMonitor';

// A page that runs `step` (with i counting the steps) at every multiple of `ms` of the clock.
const page = (body, ms, step) => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Probe</title>
<style>body{margin:0;background:#0a0e17;color:#e2e8f0;font-family:monospace}
@keyframes pulse{0%{opacity:1}50%{opacity:.4}100%{opacity:1}}
.pulse{animation:pulse 2s ease-in-out infinite paused}
#dot{position:absolute;left:200px;top:200px;width:8px;height:8px;border-radius:50%;background:#fff}
</style></head><body>${body}
<script>
requestAnimationFrame(() => requestAnimationFrame(() =>
  window.webkit.messageHandlers.bench.postMessage("first-paint")));
const el = document.getElementById('dot');
const ctx = document.querySelector('canvas')?.getContext('2d');
const pulse = document.querySelector('.pulse')?.getAnimations()[0];
let i = 0;
${ms ? `function tick() { setTimeout(tick, ${ms} - Date.now() % ${ms}); i++; ${step} }
tick();` : ''}
</script></body></html>
`;

const TEXT = '<h1>Probe</h1><div>n = <span id="dot"></span></div>';
const CANVAS = '<canvas width="800" height="600"></canvas>';
const FILL = "ctx.fillStyle = i % 2 ? '#38bdf8' : '#4ade80'; ctx.fillRect(100, 100, 40, 40);";
const PAGES = {
    'idle': page(TEXT, 0, ''),
    'text 1/s': page(TEXT, 1000, 'el.textContent = String(i % 10);'),
    'text 5/s': page(TEXT, 200, 'el.textContent = String(i % 10);'),
    'opacity 5/s': page('<div id="dot"></div>', 200, 'el.style.opacity = String(0.5 + (i % 5) / 10);'),
    'canvas 1/s': page(CANVAS, 1000, FILL),
    'canvas 5/s': page(CANVAS, 200, FILL),
    'animation time 5/s': page('<span class="pulse">LIVE</span>', 200,
        'pulse.currentTime = Date.now() % 2000;'),
};

function options(argv) {
    const get = optionGetter(argv);
    return {
        bare: get('--bare', join(here, '..', '..', 'build', 'bench', 'bare_window')),
        app: get('--app'),
        runs: Number(get('--runs', 3)),
        skip: Number(get('--skip', 10)),
        settle: Number(get('--settle', 30)),
    };
}

// CPU ticks of the tree under `root` by process role, with the display link's thread apart.
function cpuTicks(root) {
    const out = { ui: 0, web: 0, other: 0, displayLink: 0 };
    for (const p of tree(root)) {
        const role = p.pid === root ? 'ui'
            : commandName(p.pid).startsWith('WebKitWebProces') ? 'web' : 'other';
        out[role] += p.cpuTicks;
        if (role === 'ui') out.displayLink += threadTicks(p.pid, DISPLAY_LINK_THREAD);
    }
    return out;
}

async function measure(command, args, env, opt) {
    const { child } = await startPainted(command, args, env);
    try {
        await sleep(opt.skip * 1000);
        const before = cpuTicks(child.pid);
        await sleep(opt.settle * 1000);
        const after = cpuTicks(child.pid);
        const ms = (k) => (after[k] - before[k]) * (1000 / CLK_TCK);
        return { ui: ms('ui'), web: ms('web'), other: ms('other'), displayLink: ms('displayLink'),
            total: ms('ui') + ms('web') + ms('other') };
    } finally {
        await stopTree(child);
    }
}

async function main() {
    const opt = options(process.argv.slice(2));
    ensureDisplay(import.meta.url);
    const dir = mkdtempSync(join(tmpdir(), 'repaint-cost-'));
    const services = opt.app ? await startFakeServices() : null;
    const env = { ...process.env, HOME: dir, XDG_DATA_HOME: join(dir, 'data'),
        XDG_CACHE_HOME: join(dir, 'cache'), XDG_CONFIG_HOME: join(dir, 'config'),
        ...(services ? loopbackEnv(services.url) : {}) };
    const peers = Object.entries(PAGES).map(([name, html], i) => {
        const file = join(dir, `page-${i}.html`);
        writeFileSync(file, html);
        return { name, command: resolve(opt.bare), args: ['--page', file, '--paint-only'] };
    });
    if (opt.app) peers.push({ name: 'program', command: resolve(opt.app), args: [] });
    const results = new Map(peers.map((p) => [p.name, []]));
    const load = loadavg();
    try {
        for (let run = 1; run <= opt.runs; run++) {
            for (const peer of peers) {
                const r = await measure(peer.command, peer.args, env, opt);
                results.get(peer.name).push(r);
                console.log(`run ${run} ${peer.name.padEnd(19)} ${String(r.total).padStart(5)} ms ` +
                    `(UI ${r.ui}, web ${r.web}, display link ${r.displayLink})`);
            }
        }
    } finally {
        await services?.close();
        rmSync(dir, { recursive: true, force: true });
    }
    const loads = (l) => l.map((x) => x.toFixed(2)).join(' ');
    console.log(`\nmedians of ${opt.runs} alternating runs, CPU over ${opt.settle} s from ${opt.skip} s ` +
        `after the first paint; load average ${loads(load)} at the start, ${loads(loadavg())} at the end`);
    console.log(`${'page'.padEnd(19)}    tree      UI     web  display link`);
    for (const [name, rs] of results) {
        const m = (k) => String(median(rs.map((r) => r[k]))).padStart(7);
        console.log(`${name.padEnd(19)} ${m('total')} ${m('ui')} ${m('web')} ${m('displayLink')}  ms`);
    }
}

main().catch((e) => {
    console.error(`repaint_cost: ${e.message}`);
    process.exit(1);
});
