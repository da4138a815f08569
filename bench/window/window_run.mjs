// Starting a window program until it reports its first paint, and ending it with its helpers.
// Both the program's benchmark build and the bare window print
// "bench: first-paint <CLOCK_MONOTONIC ns>".
import { spawn } from 'node:child_process';

import { sleep } from './bench_cli.mjs';
import { tree } from './process_tree.mjs';

// Starts `command`; resolves with the child and the first paint's clock reading (ns) once it
// prints it, rejects when it ends or stays silent for 60 s first. A start that fails is stopped.
export async function startPainted(command, args, env) {
    const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    try {
        const paintNs = await new Promise((resolvePaint, reject) => {
            let text = '';
            const look = (d) => {
                text += d;
                const m = /bench: first-paint (\d+)/.exec(text);
                if (m) resolvePaint(BigInt(m[1]));
                if (text.length > 65_536) text = text.slice(-256);
            };
            child.stdout.on('data', look);
            child.stderr.on('data', look);
            child.once('exit', (code) => reject(new Error(`${command} ended (${code}) before painting`)));
            setTimeout(() => reject(new Error(`${command} did not paint within 60 s`)), 60_000);
        });
        return { child, paintNs };
    } catch (e) {
        await stopTree(child);
        throw e;
    }
}

// Ends `child` (SIGTERM, SIGKILL after 5 s), then the helpers of its tree that outlived it.
export async function stopTree(child) {
    const pids = tree(child.pid).map((p) => p.pid);
    if (child.exitCode === null) {
        child.kill('SIGTERM');
        const ended = await Promise.race([
            new Promise((r) => child.once('exit', () => r(true))), sleep(5_000).then(() => false)]);
        if (!ended) child.kill('SIGKILL');
    }
    await sleep(200);
    for (const pid of pids.slice(1)) {
        try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
    }
}

export const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    const mid = Math.floor(s.length / 2);
    return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};
