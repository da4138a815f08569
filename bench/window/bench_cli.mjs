// What the benchmark scripts share: their options, a pause, and a display to run on.
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const SCREEN = '-screen 0 1600x1000x24';

// The value after `name` in argv, or `fallback`.
export function optionGetter(argv) {
    return (name, fallback) => {
        const i = argv.indexOf(name);
        return i >= 0 ? argv[i + 1] : fallback;
    };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Without a display, runs the script at `scriptUrl` again under xvfb-run with the same arguments
// and ends with its status; with one, returns.
export function ensureDisplay(scriptUrl) {
    if (process.env.DISPLAY) return;
    const r = spawnSync('xvfb-run', ['-a', '-s', SCREEN, process.execPath, fileURLToPath(scriptUrl),
        ...process.argv.slice(2)], { stdio: 'inherit' });
    process.exit(r.status ?? 1);
}
