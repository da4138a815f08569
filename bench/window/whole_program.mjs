// Whole-program benchmark: the real program (its benchmark build) beside a bare WebKitGTK window,
// alternated in one run under Xvfb. For each start it measures the time from process start to the
// first painted frame (the program: its cards drawn and two animation frames passed; the bare
// window: its page's first frame), then, after a settling time with the start mission shown, the
// PSS of the process tree (UI, web and network processes) and the CPU time the tree used over the
// settling time. Prints every run, the medians and the ratios to the bare window.
//
//   node bench/window/whole_program.mjs --app build/bench/vantorel_bench --bare build/bench/bare_window \
//        [--runs 5] [--settle 30] [--json results.json]
//
// Both programs print "bench: first-paint <CLOCK_MONOTONIC ns>". Without a display the script
// starts itself again under xvfb-run. The benchmark build takes its endpoints from the
// environment, pointed at the loopback fake services.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { loopbackEnv, startFakeServices } from '../../app/tests/e2e/fake_services.mjs';
import { ensureDisplay, optionGetter, sleep } from './bench_cli.mjs';
import { commandName, memoryRollupKiB, tree } from './process_tree.mjs';
import { median, startPainted, stopTree } from './window_run.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const CLK_TCK = 100;

function options(argv) {
    const get = optionGetter(argv);
    return {
        app: get('--app'),
        bare: get('--bare', join(here, '..', '..', 'build', 'bench', 'bare_window')),
        runs: Number(get('--runs', 5)),
        settle: Number(get('--settle', 30)),
        json: get('--json'),
    };
}

// PSS, and the private pages alone (USS): PSS also moves with whatever else on the machine
// maps the same libraries, USS does not.
function memoryKiB(pid) {
    const f = memoryRollupKiB(pid);
    return { pss: f.Pss ?? 0, uss: (f.Private_Clean ?? 0) + (f.Private_Dirty ?? 0) };
}

// One start of `binary`: first paint in ms, then PSS in KiB and CPU in ms after `settle` s.
async function measure(binary, env, settle) {
    const start = process.hrtime.bigint();
    const { child, paintNs } = await startPainted(binary, [], env);
    try {
        const firstPaintMs = Number(paintNs - start) / 1e6;
        if (settle === 0) return { firstPaintMs };
        const before = new Map(tree(child.pid).map((p) => [p.pid, p.cpuTicks]));
        await sleep(settle * 1000);
        const after = tree(child.pid);
        const cpuMs = after.reduce((sum, p) => sum + p.cpuTicks - (before.get(p.pid) ?? 0), 0) *
            (1000 / CLK_TCK);
        const processes = after.map((p) => {
            const m = memoryKiB(p.pid);
            return { name: commandName(p.pid), pssKiB: m.pss, ussKiB: m.uss,
                cpuMs: (p.cpuTicks - (before.get(p.pid) ?? 0)) * (1000 / CLK_TCK) };
        });
        const total = (key) => processes.reduce((sum, p) => sum + p[key], 0);
        return { firstPaintMs, pssKiB: total('pssKiB'), ussKiB: total('ussKiB'), cpuMs, processes };
    } finally {
        await stopTree(child);
    }
}

const mib = (kib) => kib / 1024;

async function main() {
    const opt = options(process.argv.slice(2));
    if (!opt.app) throw new Error('--app PATH (the benchmark build of the program) is required');
    ensureDisplay(import.meta.url);
    const services = await startFakeServices();
    const homes = { bare: mkdtempSync(join(tmpdir(), 'bench-bare-')),
        app: mkdtempSync(join(tmpdir(), 'bench-app-')) };
    const envFor = (home) => ({ ...process.env, ...loopbackEnv(services.url), HOME: home,
        XDG_DATA_HOME: join(home, 'data'),
        XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config') });
    const programs = { bare: resolve(opt.bare), app: resolve(opt.app) };
    const results = { bare: [], app: [] };
    // The machine's load beside the figures: the CPU and first-paint times move with it.
    const load = { start: loadavg(), end: null };
    try {
        // One unmeasured start of each: warm file caches and data folders for both alike.
        for (const kind of ['bare', 'app']) await measure(programs[kind], envFor(homes[kind]), 0);
        for (let run = 1; run <= opt.runs; run++) {
            for (const kind of ['bare', 'app']) {
                const r = await measure(programs[kind], envFor(homes[kind]), opt.settle);
                results[kind].push(r);
                console.log(`run ${run} ${kind.padEnd(4)}: first paint ${r.firstPaintMs.toFixed(0)} ms,` +
                    ` PSS ${mib(r.pssKiB).toFixed(1)} MiB, USS ${mib(r.ussKiB).toFixed(1)} MiB,` +
                    ` CPU ${r.cpuMs} ms (${r.processes.map((p) => `${p.name} PSS ` +
                        `${mib(p.pssKiB).toFixed(1)} MiB ${p.cpuMs} ms`).join(', ')})`);
            }
        }
        load.end = loadavg();
    } finally {
        await services.close();
        for (const home of Object.values(homes)) rmSync(home, { recursive: true, force: true });
    }

    const summary = {};
    for (const kind of ['bare', 'app']) {
        summary[kind] = {
            firstPaintMs: median(results[kind].map((r) => r.firstPaintMs)),
            pssMiB: mib(median(results[kind].map((r) => r.pssKiB))),
            ussMiB: mib(median(results[kind].map((r) => r.ussKiB))),
            cpuMs: median(results[kind].map((r) => r.cpuMs)),
            // Each process's own median, by command name (the UI process, its web and network
            // processes).
            cpuMsByProcess: Object.fromEntries(
                [...new Set(results[kind].flatMap((r) => r.processes.map((p) => p.name)))]
                    .map((name) => [name, median(results[kind].map((r) => r.processes
                        .filter((p) => p.name === name).reduce((sum, p) => sum + p.cpuMs, 0)))])),
        };
    }
    const paintRatio = summary.app.firstPaintMs / summary.bare.firstPaintMs;
    const pssRatio = summary.app.pssMiB / summary.bare.pssMiB;
    const pssExtra = summary.app.pssMiB - summary.bare.pssMiB;
    const cpuRatio = summary.bare.cpuMs > 0 ? summary.app.cpuMs / summary.bare.cpuMs : Infinity;
    const loads = (l) => l.map((x) => x.toFixed(2)).join(' ');
    const signed = (mib) => `${mib < 0 ? '-' : '+'}${Math.abs(mib).toFixed(1)} MiB`;
    console.log(`\nmedians of ${opt.runs} alternating runs, ${opt.settle} s settling; load average ` +
        `${loads(load.start)} at the start, ${loads(load.end)} at the end`);
    console.log(`                      bare window    program    ratio`);
    console.log(`first painted frame  ${summary.bare.firstPaintMs.toFixed(0).padStart(8)} ms` +
        `${summary.app.firstPaintMs.toFixed(0).padStart(8)} ms   ${paintRatio.toFixed(2)}x` +
        `   target <= 1.20x: ${paintRatio <= 1.2 ? 'met' : 'missed'}`);
    console.log(`PSS of the tree      ${summary.bare.pssMiB.toFixed(1).padStart(7)} MiB` +
        `${summary.app.pssMiB.toFixed(1).padStart(7)} MiB   ${pssRatio.toFixed(2)}x` +
        `   ${signed(pssExtra)}, target <= +25 MiB: ${pssExtra <= 25 ? 'met' : 'missed'}`);
    console.log(`USS of the tree      ${summary.bare.ussMiB.toFixed(1).padStart(7)} MiB` +
        `${summary.app.ussMiB.toFixed(1).padStart(7)} MiB   ` +
        `${(summary.app.ussMiB / summary.bare.ussMiB).toFixed(2)}x   ` +
        `${signed(summary.app.ussMiB - summary.bare.ussMiB)}`);
    console.log(`CPU over settling    ${String(summary.bare.cpuMs).padStart(8)} ms` +
        `${String(summary.app.cpuMs).padStart(8)} ms   ${cpuRatio.toFixed(2)}x`);
    for (const kind of ['bare', 'app']) {
        console.log(`  ${kind === 'app' ? 'program' : 'bare window'} by process: ` +
            Object.entries(summary[kind].cpuMsByProcess).map(([name, ms]) => `${name} ${ms} ms`)
                .join(', '));
    }
    if (opt.json) {
        writeFileSync(opt.json, JSON.stringify({ options: opt, load, results, summary,
            ratios: { paintRatio, pssRatio, pssExtraMiB: pssExtra, cpuRatio } }, null, 2));
    }
}

main().catch((e) => {
    console.error(`whole_program: ${e.message}`);
    process.exit(1);
});
