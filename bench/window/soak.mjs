// Soak run: the program's automation build in its real window for an hour (by default) against
// the loopback fake services, the DSN feed different at every poll and one card click a minute.
// Every minute it samples the private dirty memory (Private_Dirty of /proc/PID/smaps_rollup) of
// each process of the program: the UI, web and network processes. At the end it prints per
// process the lowest value in minutes 10-20 and in minutes 50-60 (scaled to the run's length
// when it is shorter), and each process's peak-to-floor swing from minute 10 on.
//
//   node bench/window/soak.mjs --program build/app/tests/e2e/vantorel_e2e \
//        [--driver /usr/bin/WebKitWebDriver] [--minutes 60] [--json soak.json] [--gc-log]
//        [--compressed [--cycles 60]] [--no-clicks] [--large-feed [--control-names]]
//        [--windows 20-40,70-90]
//
// With --compressed the trajectory refresh runs every minute and the missions configuration
// every two minutes (the loopback build's test periods); the run then lasts until --cycles
// refresh runs (60 by default) have started, and the summary takes cycles 10-20 and 50-60 (in
// proportion for fewer) instead of minutes. A refresh run is counted at its first request (the
// first mission's track).
//
// --windows A-B,C-D compares the lowest values in those two spans (minutes, or cycles) instead.
//
// With --no-clicks the start selection stays, and with it the five-minute refresh of its track.
//
// With --large-feed every poll brings a status just under the size the program accepts: one
// station whose 1,000-character name stands in each of its rows, about 2 MB of JSON for the page
// (with --control-names the name is control characters, about 10 MB of JSON once escaped). What
// one poll leaves behind then shows in minutes instead of days.
//
// With --gc-log the web engine logs its garbage collections, and the script lists those of the
// page's heap (its size before and after each), which tells the collector's saw-tooth from a
// leak: memory that a collection gives back was garbage.
//
// Without a display the script starts itself again under xvfb-run. Each sample goes to standard
// output as it is taken, so a run in the background can be followed in its output file.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { loopbackEnv, startFakeServices } from '../../app/tests/e2e/fake_services.mjs';
import { newSession, startDriver } from '../../app/tests/e2e/webdriver.mjs';
import { ensureDisplay, optionGetter, sleep } from './bench_cli.mjs';
import { CollectionLog } from './gc_log.mjs';
import { commandName, memoryRollupKiB, processTable, tree } from './process_tree.mjs';

const CARDS = ['artemis-2', 'jwst', 'voyager-1', 'voyager-2', 'europa-clipper',
    'parker-solar-probe', 'new-horizons', 'lucy', 'psyche', 'juno', 'mars-odyssey', 'mro', 'maven'];

function options(argv) {
    const get = optionGetter(argv);
    return {
        program: get('--program'),
        driver: get('--driver', '/usr/bin/WebKitWebDriver'),
        minutes: Number(get('--minutes', 60)),
        json: get('--json'),
        gcLog: argv.includes('--gc-log'),
        compressed: argv.includes('--compressed'),
        clicks: !argv.includes('--no-clicks'),
        cycles: Number(get('--cycles', 60)),
        largeFeed: argv.includes('--large-feed'),
        controlNames: argv.includes('--control-names'),
        windows: get('--windows'),
    };
}

// The n-th poll's feed: the fixture with its times moved on by 15 s a poll and its antennas'
// angles, rates and ranges changed, so that every poll brings a new status.
function changingFeed(n, fixture) {
    const bump = (text, name, by) => text.replace(new RegExp(`${name}="([-0-9.e+]+)"`, 'g'),
        (_, v) => `${name}="${(Number(v) + by).toPrecision(6)}"`);
    const later = (t) => Number(t) + n * 15_000;
    let feed = fixture.replace(/timeUTC="(\d+)"/g, (_, t) => `timeUTC="${later(t)}"`)
        .replace(/<timestamp>(\d+)<\/timestamp>/, (_, t) => `<timestamp>${later(t)}</timestamp>`);
    feed = bump(feed, 'azimuthAngle', n % 7);
    feed = bump(feed, 'elevationAngle', (n % 5) / 10);
    feed = bump(feed, 'rtlt', n / 100);
    return feed.replace(/dataRate="([-0-9.e+]+)"/g,
        (_, v) => `dataRate="${Number(v) === 0 ? 0 : Number(v) * (1 + (n % 3) / 10)}"`);
}

// A feed whose status is just under the program's bound (2 MiB by its estimate: each row's record
// of 280 bytes on x86-64 plus its texts), new at every poll by its time and its name's letter.
const STATUS_BOUND = 2 << 20;
const ROW_RECORD = 280;
function largeFeed(n, { controlNames = false } = {}) {
    const letter = controlNames ? String.fromCharCode(1 + (n % 8)) : String.fromCharCode(65 + (n % 26));
    const name = letter.repeat(1000);
    const [station, dish, target, band] = ['gdscc', 'DSS14', 'VGR1', 'X'];
    const rowCost = ROW_RECORD + station.length + name.length + dish.length + target.length + band.length;
    const rows = Math.floor((STATUS_BOUND - 4096) / rowCost);
    const time = 1797424509000 + n * 15_000;
    const row = `<dish name="${dish}" azimuthAngle="${141 + (n % 7)}" elevationAngle="38">` +
        `<downSignal active="true" signalType="data" dataRate="160" band="${band}" power="-159" ` +
        `spacecraft="${target}"/><target name="${target}" id="31" downlegRange="2.5e10" ` +
        `rtlt="168122.4"/></dish>\n`;
    return `<dsn>\n<station name="${station}" friendlyName="${name}" timeUTC="${time}" ` +
        `timeZoneOffset="-28800000"/>\n${row.repeat(rows)}<timestamp>${time}</timestamp>\n</dsn>\n`;
}

// Refresh runs started so far: the first request of a run is the first mission's own track.
const FIRST_TRACK = { COMMAND: '-1024', STEP_SIZE: '10m' };
function refreshRuns(requests) {
    let runs = 0;
    for (const r of requests) {
        if (!r.includes('horizons.api')) continue;
        const q = new URL(r.slice(r.indexOf(' ') + 1), 'http://127.0.0.1').searchParams;
        if (Object.entries(FIRST_TRACK).every(([k, v]) => q.get(k) === v)) runs++;
    }
    return runs;
}

// The program's processes under the driver, by role: the program itself ("ui"), its web and
// network processes; others by their command name.
function programProcesses(driverPid, programName) {
    const roles = {};
    for (const p of tree(driverPid).slice(1)) {
        const name = commandName(p.pid);
        const role = name === programName ? 'ui' : /^WebKitWebProc/.test(name) ? 'web'
            : /^WebKitNetwork/.test(name) ? 'network' : name;
        if (!roles[role]) roles[role] = p.pid;
    }
    return roles;
}

const mib = (kib) => kib / 1024;
// Samples are placed by `at`: their minute, or in a compressed run their cycle.
const lowest = (samples, at, role, from, to) => {
    const values = samples.filter((s) => at(s) >= from && at(s) <= to && s.kib[role] > 0)
        .map((s) => s.kib[role]);
    return values.length ? Math.min(...values) : null;
};
const swing = (samples, at, role, from) => {
    const values = samples.filter((s) => at(s) >= from && s.kib[role] > 0).map((s) => s.kib[role]);
    return values.length ? Math.max(...values) - Math.min(...values) : null;
};

async function main() {
    const opt = options(process.argv.slice(2));
    if (!opt.program) throw new Error('--program PATH (the automation build) is required');
    ensureDisplay(import.meta.url);
    const program = resolve(opt.program);
    const programName = program.split('/').pop().slice(0, 15);
    const feedFor = opt.largeFeed ? (n) => largeFeed(n, opt) : changingFeed;
    const services = await startFakeServices({ feedFor });
    const home = mkdtempSync(join(tmpdir(), 'soak-'));
    const env = { ...process.env, ...loopbackEnv(services.url), HOME: home,
        XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'),
        XDG_CONFIG_HOME: join(home, 'config') };
    delete env.MISSIONS_CONFIG_PATH;
    delete env.MISSIONS_CONFIG_URL;
    if (opt.gcLog) env.JSC_logGC = '1';
    if (opt.compressed) {
        env.VANTOREL_TEST_TRAJECTORY_PERIOD_S = '60';
        env.VANTOREL_TEST_MISSIONS_CONFIG_PERIOD_S = '120';
    }
    const collections = new CollectionLog();
    let started = Date.now();
    const driver = await startDriver({ binary: opt.driver, env,
        onLine: opt.gcLog ? (line) => collections.read(line, (Date.now() - started) / 60_000) : undefined });
    const driverPid = [...processTable()].find(([pid, p]) => p.ppid === process.pid &&
        commandName(pid) === 'WebKitWebDriver')?.[0];
    if (!driverPid) throw new Error('cannot find the driver process');
    const samples = [];
    const load = { start: loadavg(), end: null };
    let session;
    try {
        session = await newSession(driver, program);
        await session.waitFor('the cards', `
            return document.querySelectorAll('#mission-list .mission-card[data-id]').length;`);
        started = Date.now();
        const length = opt.compressed ? `${opt.cycles} refresh cycles` : `${opt.minutes} min`;
        console.log(`soak: ${length} of ${program}, load average ` +
            `${load.start.map((x) => x.toFixed(2)).join(' ')}`);
        for (let minute = 0; opt.compressed || minute <= opt.minutes; minute++) {
            await sleep(Math.max(0, started + minute * 60_000 - Date.now()));
            const roles = programProcesses(driverPid, programName);
            const kib = {};
            for (const [role, pid] of Object.entries(roles)) {
                kib[role] = memoryRollupKiB(pid).Private_Dirty ?? 0;
            }
            // The feed's time as the page shows it: a new one every poll.
            const dsnTime = await session.execute(
                "return document.getElementById('dsn-timestamp')?.textContent ?? ''");
            const cycle = refreshRuns(services.requests);
            samples.push({ minute, cycle, pids: roles, kib, dsnTime });
            console.log(`minute ${String(minute).padStart(2)}` +
                (opt.compressed ? ` cycle ${String(cycle).padStart(2)}` : '') + ': ' +
                Object.entries(kib)
                .map(([role, v]) => `${role} ${mib(v).toFixed(1)} MiB (pid ${roles[role]})`)
                .join(', ') + `; DSN ${dsnTime || '-'}`);
            if (opt.compressed ? cycle > opt.cycles : minute === opt.minutes) break;
            if (!opt.clicks) continue;
            // A click that fails is noted; the run goes on with the next one.
            await session.clickOn(`.mission-card[data-id="${CARDS[minute % CARDS.length]}"]`)
                .catch((e) => console.log(`minute ${minute}: the card click failed: ${e.message}`));
        }
        load.end = loadavg();
    } finally {
        await session?.end();
        await driver.stop();
        await services.close();
        // The web engine may still be writing its storage as it ends: retried, and never the
        // reason a run loses its figures.
        try {
            rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
        } catch (e) {
            console.log(`soak: ${home} left behind: ${e.message}`);
        }
    }

    // The two windows: minutes 10-20 and 50-60 of an hour, in proportion for a shorter run; in a
    // compressed run cycles 10-20 and 50-60 of 60.
    const span = opt.compressed ? opt.cycles : opt.minutes;
    const at = (m) => Math.round(m * span / 60);
    const windows = opt.windows ? opt.windows.split(',').map((w) => w.split('-').map(Number))
        : [[at(10), at(20)], [at(50), at(60)]];
    const unit = opt.compressed ? 'cycle' : 'min';
    const place = opt.compressed ? (s) => s.cycle : (s) => s.minute;
    const roles = [...new Set(samples.flatMap((s) => Object.keys(s.kib)))];
    const summary = {};
    console.log(`\nPrivate_Dirty over ${samples.at(-1)?.minute ?? 0} min; load average ` +
        `${load.end.map((x) => x.toFixed(2)).join(' ')} at the end`);
    for (const role of roles) {
        const early = lowest(samples, place, role, ...windows[0]);
        const late = lowest(samples, place, role, ...windows[1]);
        const range = swing(samples, place, role, windows[0][0]);
        summary[role] = { lowestEarlyKiB: early, lowestLateKiB: late, swingKiB: range };
        const show = (v) => (v === null ? '-' : `${mib(v).toFixed(1)} MiB`);
        console.log(`${role.padEnd(8)} lowest in ${unit} ${windows[0].join('-')}: ${show(early)}, ` +
            `in ${unit} ${windows[1].join('-')}: ${show(late)}` +
            (early !== null && late !== null ? ` (${late >= early ? '+' : ''}` +
                `${mib(late - early).toFixed(1)} MiB)` : '') +
            `, peak to floor from ${unit} ${windows[0][0]}: ${show(range)}`);
    }
    const pageHeap = opt.gcLog ? collections.largestHeap() : [];
    if (opt.gcLog) {
        console.log(`\nthe page's heap: ${pageHeap.length} collections`);
        for (const c of pageHeap) {
            console.log(`  minute ${c.at.toFixed(1).padStart(5)}: ${c.kind.padEnd(4)} ` +
                `${mib(c.beforeKiB).toFixed(1)} -> ${mib(c.afterKiB).toFixed(1)} MiB`);
        }
    }
    if (opt.json) {
        writeFileSync(opt.json, JSON.stringify({ options: opt, load, samples, summary,
            collections: pageHeap }, null, 2));
    }
}

main().catch((e) => {
    console.error(`soak: ${e.message}`);
    process.exit(1);
});
