// The benchmarks' view of a process tree through /proc: parents, CPU time, names and memory.
import { readdirSync, readFileSync } from 'node:fs';

// A process's or thread's stat file: { name, ppid, cpuTicks (user + system) }; null once it
// has ended.
function readStat(path) {
    try {
        const stat = readFileSync(path, 'utf8');
        const close = stat.lastIndexOf(')');
        const fields = stat.slice(close + 2).split(' ');
        return { name: stat.slice(stat.indexOf('(') + 1, close), ppid: Number(fields[1]),
            cpuTicks: Number(fields[11]) + Number(fields[12]) };
    } catch {
        return null;
    }
}

// pid → { ppid, cpuTicks } for every process now alive.
export function processTable() {
    const table = new Map();
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        const stat = readStat(`/proc/${name}/stat`);
        if (stat) table.set(Number(name), { ppid: stat.ppid, cpuTicks: stat.cpuTicks });
    }
    return table;
}

// The root and all its descendants, the root first.
export function tree(root) {
    const table = processTable();
    const pids = [root];
    for (let i = 0; i < pids.length; i++) {
        for (const [pid, p] of table) if (p.ppid === pids[i]) pids.push(pid);
    }
    return pids.filter((pid) => table.has(pid)).map((pid) => ({ pid, ...table.get(pid) }));
}

// The fields of /proc/PID/smaps_rollup in KiB, by name; empty once the process has ended.
export function memoryRollupKiB(pid) {
    const fields = {};
    try {
        const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
        for (const m of rollup.matchAll(/^(\w+):\s+(\d+) kB$/gm)) fields[m[1]] = Number(m[2]);
    } catch { /* ended meanwhile */ }
    return fields;
}

export function commandName(pid) {
    try {
        return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    } catch {
        return '?';
    }
}

// CPU ticks of the threads of `pid` named `threadName`; 0 once the process has ended.
export function threadTicks(pid, threadName) {
    let tids = [];
    try {
        tids = readdirSync(`/proc/${pid}/task`);
    } catch {
        return 0;
    }
    let ticks = 0;
    for (const tid of tids) {
        const stat = readStat(`/proc/${pid}/task/${tid}/stat`);
        if (stat?.name === threadName) ticks += stat.cpuTicks;
    }
    return ticks;
}
