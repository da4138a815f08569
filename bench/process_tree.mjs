// The benchmarks' view of a process tree through /proc: parents, CPU time, names and memory.
import { readdirSync, readFileSync } from 'node:fs';

// pid → { ppid, cpuTicks } for every process now alive.
export function processTable() {
    const table = new Map();
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            table.set(Number(name), {
                ppid: Number(fields[1]),
                cpuTicks: Number(fields[11]) + Number(fields[12]),
            });
        } catch { /* ended meanwhile */ }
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
        try {
            const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
            if (!stat.includes(`(${threadName})`)) continue;
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            ticks += Number(fields[11]) + Number(fields[12]);
        } catch { /* ended meanwhile */ }
    }
    return ticks;
}
