// End to end: the real program in its real window under Xvfb, its data sources faked on
// 127.0.0.1, driven through WebKitWebDriver as a person would use it. Writes a screenshot of the
// window after each step into --out.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" node app/tests/e2e/app_e2e.mjs \
//       --program build/app/vantorel_e2e [--driver /usr/bin/WebKitWebDriver] --out build/e2e
//
// The program is the automation build; it takes its endpoints from the environment.
import { chmodSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync }
    from 'node:fs';
import { join, resolve } from 'node:path';

import { loopbackEnv, startFakeServices } from './fake_services.mjs';
import { PANEL_CLOSED, PANEL_HEAD, PANEL_OPEN, focusOn, focusSeen, stops, wheelPanelToEnd }
    from './page_probes.mjs';
import { KEYS, newSession, startDriver } from './webdriver.mjs';

const CATALOGUE = ['artemis-2', 'jwst', 'voyager-1', 'voyager-2', 'europa-clipper',
    'parker-solar-probe', 'new-horizons', 'lucy', 'psyche', 'juno', 'mars-odyssey', 'mro', 'maven'];
// A configured list: two missions that the catalogue does not hold, on the tracks of two that
// the fake Horizons service knows.
const configuredMission = (id, name, naif, target) => ({
    id, name, agency: 'NASA/JPL', spacecraft: name, naif_id: naif, dsn_target_name: target,
    status: 'cruise', mission_type: 'planetary_orbit', launch_date: '2023-10-13T14:19:00Z',
    launch_vehicle: 'Falcon Heavy', launch_site: 'LC-39A, Kennedy Space Center',
    destination: 'Deep space', end_date: null, description: `${name}, from a configured list.`,
    image_url: null, info_url: null, reference_frame: 'sun_centered', crew: [],
    milestones: [{ name: 'Mars Gravity Assist', description: 'A flyby of Mars.',
        met_seconds: null, date: '2026-05-01T00:00:00Z', status: 'upcoming', notify: true,
        horizons_approach_naif: 499 }],
});
const CONFIGURED_LIST = [configuredMission('relay-one', 'Relay One', -255, 'PSYC'),
    configuredMission('relay-two', 'Relay Two', -49, 'LUCY')];
// A list whose missions name no body for a closest approach: a new active mission first, with a
// link out, then one that is not.
const LATE_LIST = [
    { ...configuredMission('relay-three', 'Relay Three', -61, 'JNO'), status: 'active',
        info_url: 'https://example.org/missions/relay-three', milestones: [] },
    { ...configuredMission('relay-four', 'Relay Four', -31, 'VGR1'), status: 'extended',
        milestones: [] },
];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function mkdirEmpty(path) {
    rmSync(path, { recursive: true, force: true });
    mkdirSync(path, { recursive: true });
    return path;
}

function options(argv) {
    const get = (name, fallback) => {
        const i = argv.indexOf(name);
        return i >= 0 ? argv[i + 1] : fallback;
    };
    return { program: get('--program'), driver: get('--driver', '/usr/bin/WebKitWebDriver'),
        out: get('--out', 'e2e') };
}

// The driver starts this in place of the program, to learn how the program ended.
function writeLauncher(dir, program) {
    const path = join(dir, 'launch.sh');
    writeFileSync(path, `#!/bin/sh
# Runs the program as the driver asks, its log beside the screenshots, and notes its exit status.
"${program}" "$@" >"${join(dir, 'program.log')}" 2>&1 &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
wait "$child"; status=$?
while kill -0 "$child" 2>/dev/null; do wait "$child"; status=$?; done
# Written whole in one step: the test reads the file as soon as it appears.
echo "$status" >"${join(dir, 'exit-status.part')}"
mv "${join(dir, 'exit-status.part')}" "${join(dir, 'exit-status')}"
exit "$status"
`);
    chmodSync(path, 0o755);
    return path;
}

// Waits until the element has kept its place for a second. In the first seconds late tracks
// still reach the cards above it and push it down; a press and release on either side of such a
// move fall on two elements and make no click, for a person as for the driver.
function holdsStill(session, css) {
    return session.waitFor(`${css} to hold still`, `
        const r = document.querySelector(arguments[0])?.getBoundingClientRect();
        const place = r ? r.top + ' ' + r.height : '';
        if (window.__e2ePlace !== place) {
            window.__e2ePlace = place;
            window.__e2eSince = Date.now();
        }
        return place !== '' && Date.now() - window.__e2eSince >= 1000;`, { args: [css] });
}

// The metrics line of a card (distance and speed), or '' while the page holds no points for it.
const METRICS_OF = `
return document.querySelector('.mission-card[data-id="' + arguments[0] + '"] .card-metrics')
    ?.textContent ?? '';`;
const CARDS_WITHOUT_METRICS = `
return [...document.querySelectorAll('#mission-list .mission-card[data-id]')]
    .filter((c) => !c.querySelector('.card-metrics')?.textContent).map((c) => c.dataset.id);`;

// Presses Ctrl+W; true when the program launched into `dir` then ends with status 0.
async function closedByCtrlW(session, dir) {
    // The window goes while the keys are still being sent: the driver may report that.
    await session.keys(KEYS.CONTROL, 'w').catch(() => undefined);
    const statusFile = join(dir, 'exit-status');
    const deadline = Date.now() + 15_000;
    while (!existsSync(statusFile) && Date.now() < deadline) await sleep(100);
    return existsSync(statusFile) && readFileSync(statusFile, 'utf8').trim() === '0';
}

// Waits until the program's log holds a line with `text`.
async function logHas(file, text, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
        if (existsSync(file) && readFileSync(file, 'utf8').includes(text)) return;
        await sleep(200);
    }
    throw new Error(`no "${text}" in the program's log`);
}

// What the canvas shows, counted in its device pixels by colour: the path and Earth blue, the
// spacecraft green, the Sun amber; and the bodies at the two view centres (the Earth of the
// cislunar view, the Sun of the generic one), by hue, since the spacecraft's glow may tint them.
const CANVAS_PIXELS = `
const c = document.getElementById('trajectory-canvas');
const w = c.width, h = c.height;
if (!w || !h) return null;
const d = c.getContext('2d').getImageData(0, 0, w, h).data;
const near = (i, r, g, b) => Math.abs(d[i] - r) <= 4 && Math.abs(d[i + 1] - g) <= 4 &&
    Math.abs(d[i + 2] - b) <= 4 && d[i + 3] >= 40;
const out = { w, h, blue: 0, blueFar: 0, blueAtEarth: 0, green: 0, amber: 0, amberAtCentre: 0,
    sx: 0, sy: 0 };
const opaque = (i) => d[i + 3] >= 200;
const bluish = (i) => opaque(i) && d[i] <= 90 && d[i + 2] >= 150;
const amberish = (i) => opaque(i) && d[i] >= 170 && d[i + 1] >= 150 && d[i + 2] <= 100;
const ey = 0.5 * h, ex = 0.35 * w, gx = 0.45 * w;
for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
        const i = (y * w + x) * 4;
        if (Math.hypot(x - ex, y - ey) <= 10 && bluish(i)) out.blueAtEarth++;
        if (Math.hypot(x - gx, y - ey) <= 8 && amberish(i)) out.amberAtCentre++;
        if (near(i, 56, 189, 248)) {
            out.blue++;
            out.sx += x; out.sy += y;
            if (Math.hypot(x - ex, y - ey) > 40) out.blueFar++;
        } else if (near(i, 74, 222, 128)) {
            out.green++;
        } else if (near(i, 251, 191, 36)) {
            out.amber++;
        }
    }
}
if (out.blue) { out.sx = Math.round(out.sx / out.blue); out.sy = Math.round(out.sy / out.blue); }
return out;`;

// The path out to the Moon and back, the Earth at the cislunar view's centre. (The spacecraft,
// back home, lies under the markers of the last milestones.)
const waitForArtemisTrack = (session, timeoutMs = 20_000) => session.waitFor('the Artemis II track',
    CANVAS_PIXELS, { accept: (v) => v && v.blueFar > 200 && v.blueAtEarth > 100, timeoutMs });

// Waits until every card shows its metrics; fails naming those that do not.
const everyCardHasMetrics = (session, timeoutMs) => session.waitFor('the metrics of every card', `
    ${CARDS_WITHOUT_METRICS.replace('return ', 'const without = ')}
    return without.length === 0;`, { timeoutMs })
    .catch(async () => {
        const without = await session.execute(CARDS_WITHOUT_METRICS);
        throw new Error(`no metrics on ${without.join(', ')}`);
    });

async function main() {
    const opt = options(process.argv.slice(2));
    if (!opt.program || !existsSync(opt.program)) throw new Error(`no program at ${opt.program}`);
    const out = resolve(opt.out);
    mkdirSync(out, { recursive: true });
    for (const old of readdirSync(out)) {
        if (old.endsWith('.png') || old === 'exit-status') rmSync(join(out, old));
    }
    const home = join(out, 'home');
    rmSync(home, { recursive: true, force: true });
    // The feed replaces its next reply by a hostile one when asked: a station name of 500,000
    // letters that each of 12,000 dish rows would copy (1,004,086 bytes, within the body limit).
    let hostileNext = false;
    const hostileFeed = '<dsn><station name="gdscc" friendlyName="' + 'G'.repeat(500_000) + '"/>' +
        '<dish name="D"><target name="EM2"/></dish>'.repeat(12_000) +
        '<timestamp>1693999980000</timestamp></dsn>';
    const services = await startFakeServices({
        feedFor: (_n, fixture) => {
            if (!hostileNext) return fixture;
            hostileNext = false;
            return hostileFeed;
        },
    });
    const env = { ...process.env, ...loopbackEnv(services.url), HOME: home,
        XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'),
        XDG_CONFIG_HOME: join(home, 'config'), NO_COLOR: '1' };
    delete env.MISSIONS_CONFIG_PATH;
    delete env.MISSIONS_CONFIG_URL;
    const driver = await startDriver({ binary: opt.driver, env });
    let passed = 0;
    let failed = 0;
    let session;
    let shot = 0;
    // One step of the person's path; a screenshot of the window follows it (the window is gone
    // after the last one).
    const step = async (name, body, { screenshot = true } = {}) => {
        try {
            await body();
            passed++;
            console.log(`ok - ${name}`);
        } catch (e) {
            failed++;
            console.log(`not ok - ${name}: ${e.message}`);
        }
        if (session && screenshot) {
            const file = join(out, `${String(++shot).padStart(2, '0')}-${name.replace(/[^a-z0-9]+/gi,
                '-').replace(/-+$/, '').toLowerCase()}.png`);
            try {
                writeFileSync(file, await session.screenshot());
                console.log(`# screenshot ${file}`);
            } catch (e) {
                console.log(`# no screenshot: ${e.message}`);
            }
        }
    };
    const expect = (cond, what) => {
        if (!cond) throw new Error(what);
    };

    let firstTrackMs;
    try {
        const startedAt = Date.now();
        session = await newSession(driver, writeLauncher(out, resolve(opt.program)));
        console.log(`# page ${await session.url()}`);

        await step('the cards of the built-in catalogue appear', async () => {
            const ids = await session.waitFor('the cards', `
                const cards = [...document.querySelectorAll('#mission-list .mission-card[data-id]')];
                return cards.length ? cards.map((c) => c.dataset.id) : null;`);
            expect(JSON.stringify(ids) === JSON.stringify(CATALOGUE), `cards ${ids}`);
            const selected = await session.execute(
                "return document.querySelector('.mission-card.selected')?.dataset.id");
            expect(selected === 'artemis-2', `selected ${selected}`);
        });

        let startView;
        await step('the start mission trajectory is drawn on the canvas', async () => {
            startView = await waitForArtemisTrack(session);
            firstTrackMs = Date.now() - startedAt;
            console.log(`# the first track on the canvas ${firstTrackMs} ms after the start`);
        });

        await step('a card clicked once the service holds its track shows its metrics within 3 s',
            async () => {
                await logHas(join(out, 'program.log'), 'Trajectory cache updated: ', 40_000);
                // A card the page has no points for yet, when there still is one.
                const without = await session.execute(CARDS_WITHOUT_METRICS);
                const id = [...CATALOGUE].reverse().find((c) => without.includes(c)) ?? 'maven';
                console.log(`# clicked ${id}; without metrics then: ${without.join(' ') || '-'}`);
                await holdsStill(session, `.mission-card[data-id="${id}"]`);
                await session.clickOn(`.mission-card[data-id="${id}"]`);
                try {
                    const metrics = await session.waitFor(`the metrics of ${id}`, METRICS_OF,
                        { args: [id], timeoutMs: 3_000 });
                    expect(metrics.includes(' from '), `metrics ${metrics}`);
                } finally {
                    // The start selection again, and no focus, for the steps that follow.
                    await holdsStill(session, '.mission-card[data-id="artemis-2"]');
                    await session.clickOn('.mission-card[data-id="artemis-2"]');
                    await session.execute('document.activeElement?.blur()');
                }
            });

        await step('45 s after the start every card shows its metrics, none clicked but one',
            async () => {
                await everyCardHasMetrics(session, Math.max(1_000, startedAt + 45_000 - Date.now()));
            });

        await step('Tab reaches the cards, Details, the DSN header, never the closed panel',
            async () => {
                const expected = ['#reset-view', CATALOGUE[0], `${CATALOGUE[0]} details`,
                    ...CATALOGUE.slice(1), '#dsn-toggle'];
                const reached = await stops(session, expected.length);
                expect(JSON.stringify(reached) === JSON.stringify(expected), `stops ${reached}`);
            });

        await step('Enter and Space on the DSN header open and close the drawer', async () => {
            const drawer = () => session.execute(`
                const d = document.getElementById('dsn-drawer');
                return [d.className, d.inert,
                    document.getElementById('dsn-toggle').getAttribute('aria-expanded'),
                ].join(' ');`);
            await session.keys(KEYS.ENTER);
            expect(await drawer() === 'dsn-drawer false true', `drawer ${await drawer()}`);
            await session.keys(KEYS.SPACE);
            expect(await drawer() === 'dsn-drawer collapsed true false',
                `drawer ${await drawer()}`);
            const focus = await focusSeen(session);
            expect(focus.name === '#dsn-toggle' && focus.seen, `focus ${JSON.stringify(focus)}`);
        });

        await step('the panel scrolls to its end by the wheel, crew list open', async () => {
            await session.clickOn('.mission-card.selected .card-details-btn');
            const name = await session.waitFor('the open panel', PANEL_OPEN);
            expect(name === 'Artemis II', `panel shows ${name}`);
            const first = await wheelPanelToEnd(session);
            expect(first.top > 0 && first.top >= first.end - 1,
                `the wheel moved the panel to ${JSON.stringify(first)}`);
            await session.clickOn('.crew-toggle');
            const crew = await wheelPanelToEnd(session);
            expect(crew.top > first.top && crew.top >= crew.end - 1,
                `with the crew list the wheel moved the panel to ${JSON.stringify(crew)}`);
        });

        await step('Escape closes the scrolled panel; other cards are clicked', async () => {
            await session.keys(KEYS.ESCAPE);
            await session.waitFor('the panel to close', PANEL_CLOSED);
            for (const id of ['jwst', 'voyager-1', 'voyager-2']) {
                await holdsStill(session, `.mission-card[data-id="${id}"]`);
                await session.clickOn(`.mission-card[data-id="${id}"]`);
            }
        });

        await step('clicking another card draws its track', async () => {
            await holdsStill(session, '.mission-card[data-id="parker-solar-probe"]');
            await session.clickOn('.mission-card[data-id="parker-solar-probe"]');
            // A path about the Sun at the generic view's centre, and the spacecraft on it.
            const view = await session.waitFor('the Parker Solar Probe track', CANVAS_PIXELS,
                { accept: (v) => v && v.blueFar > 200 && v.amberAtCentre > 100 && v.green > 10 });
            expect(startView && Math.abs(view.sx - startView.sx) + Math.abs(view.sy - startView.sy) > 20,
                `the path did not move (${startView.sx},${startView.sy} → ${view.sx},${view.sy})`);
            const selected = await session.execute(
                "return document.querySelector('.mission-card.selected')?.dataset.id");
            expect(selected === 'parker-solar-probe', `selected ${selected}`);
        });

        await step('the details button opens the panel', async () => {
            await session.clickOn('.mission-card.selected .card-details-btn');
            // Open once it has slid in all the way.
            const name = await session.waitFor('the open panel', `
                const p = document.getElementById('detail-panel');
                const slid = new DOMMatrix(getComputedStyle(p).transform).m41;
                return p.classList.contains('visible') && slid === 0 &&
                    p.querySelector('.detail-name')?.textContent;`);
            expect(name === 'Parker Solar Probe', `panel shows ${name}`);
            const head = await session.execute(PANEL_HEAD);
            expect(head.atTop, `panel head ${JSON.stringify(head)}`);
            const stats = await session.execute(
                "return document.querySelectorAll('#detail-panel .stats-grid .stat').length");
            expect(stats >= 3, `${stats} stat cells`);
        });

        await step('a DSN status from the fake feed fills the drawer', async () => {
            await session.clickOn('#detail-back-btn');
            await session.waitFor('the panel to close', PANEL_CLOSED);
            // The first poll may come before the page listens; the next (every 15 s) reaches it.
            await session.waitFor('the DSN drawer', `
                return document.querySelectorAll('#dsn-stations .dsn-station').length === 3;`,
            { timeoutMs: 40_000 });
            await session.clickOn('#dsn-toggle');
            const drawer = await session.execute(`
                const cardDsn = (id) => document.querySelector(
                    '.mission-card[data-id="' + id + '"] .card-dsn')?.textContent ?? '';
                return {
                    open: !document.getElementById('dsn-drawer').classList.contains('collapsed'),
                    bright: !document.getElementById('dsn-title').classList.contains('dsn-no-data'),
                    time: document.getElementById('dsn-timestamp').textContent,
                    text: document.getElementById('dsn-stations').textContent,
                    artemis: cardDsn('artemis-2'),
                    parker: cardDsn('parker-solar-probe'),
                };`);
            expect(drawer.open && drawer.bright, `drawer ${JSON.stringify(drawer)}`);
            expect(drawer.time === '12:35:09 UTC', `time ${drawer.time}`);
            for (const t of ['Goldstone', 'Madrid', 'Canberra', 'DSS24', 'EM2', 'JWST', 'VGR1']) {
                expect(drawer.text.includes(t), `no ${t} in the drawer`);
            }
            expect(drawer.artemis.startsWith('DSN: Goldstone DSS24'), `card ${drawer.artemis}`);
            expect(drawer.parker.startsWith('DSN: Canberra DSS35'), `card ${drawer.parker}`);
            await sleep(400);  // the drawer's opening
        });

        await step('a hostile feed is refused with one line and the drawer keeps its status',
            async () => {
                const shown = () => session.execute(`return {
                    time: document.getElementById('dsn-timestamp').textContent,
                    text: document.getElementById('dsn-stations').textContent };`);
                const before = await shown();
                const refused = 'ERROR quorvane_core::service: DSN poll failed: Failed to parse ' +
                    'DSN XML: DSN status exceeds size limit';
                const count = () => readFileSync(join(out, 'program.log'), 'utf8').split('\n')
                    .filter((line) => line.endsWith(refused)).length;
                hostileNext = true;
                const deadline = Date.now() + 40_000;
                while (count() === 0 && Date.now() < deadline) await sleep(200);
                expect(count() === 1, `${count()} lines "${refused}"`);
                // The window still answers: the page runs and shows the last good status.
                const after = await shown();
                expect(after.time === before.time && after.text === before.text,
                    `drawer ${JSON.stringify(after)}`);
            });

        await step('the drawer opened by keyboard scrolls by keyboard', async () => {
            // Open from the steps before: closed and opened again from its header by Enter.
            await focusOn(session, '#dsn-toggle', 25);
            await session.keys(KEYS.ENTER);
            await session.keys(KEYS.ENTER);
            await sleep(400);  // the drawer's opening
            const where = () => session.execute(`
                const d = document.getElementById('dsn-drawer');
                return { open: !d.classList.contains('collapsed'), top: d.scrollTop,
                    end: d.scrollHeight - d.clientHeight };`);
            const at = await where();
            expect(at.open && at.end > 0, `the drawer ${JSON.stringify(at)}`);
            const next = await stops(session, 1);
            expect(next.join() === '#dsn-drawer', `Tab went to ${next}`);
            // Each key moves it, smoothly: waited for until it stands where the key sends it.
            for (const [key, name, there] of [[KEYS.END, 'End', (w) => w.top >= w.end - 1],
                [KEYS.HOME, 'Home', (w) => w.top === 0], [KEYS.ARROW_DOWN, 'Down', (w) => w.top > 0],
                [KEYS.PAGE_UP, 'Page Up', (w) => w.top === 0],
                [KEYS.PAGE_DOWN, 'Page Down', (w) => w.top >= w.end - 1]]) {
                await session.keys(key);
                // There, and standing still: the smooth scroll has ended before the next key.
                let last = null;
                await session.waitFor(`the drawer after ${name}`, `
                    const d = document.getElementById('dsn-drawer');
                    return { top: d.scrollTop, end: d.scrollHeight - d.clientHeight };`,
                { accept: (w) => {
                    const still = last !== null && last.top === w.top;
                    last = w;
                    return still && there(w);
                }, timeoutMs: 3_000 });
            }
            const focus = await focusSeen(session);
            expect(focus.name === '#dsn-drawer', `focus ${focus.name}`);
        });

        const selected = () => session.execute(
            "return document.querySelector('.mission-card.selected')?.dataset.id");
        await step('a card takes the focus and Enter selects it', async () => {
            await session.clickOn('#dsn-toggle');  // the drawer closes again
            await focusOn(session, 'voyager-1', 20, KEYS.SHIFT, KEYS.TAB);
            await session.keys(KEYS.ENTER);
            expect(await selected() === 'voyager-1', `selected ${await selected()}`);
            const name = await session.execute(
                "return document.querySelector('#detail-panel .detail-name').textContent");
            expect(name === 'Voyager 1', `panel drawn for ${name}`);
        });

        await step('Space on Details opens the panel with the focus in it; Enter on back closes it',
            async () => {
                expect((await stops(session, 1)).join() === 'voyager-1 details', 'no Details next');
                await session.keys(KEYS.SPACE);
                const name = await session.waitFor('the open panel', PANEL_OPEN);
                expect(name === 'Voyager 1', `panel shows ${name}`);
                const head = await session.execute(PANEL_HEAD);
                expect(head.atTop, `panel head ${JSON.stringify(head)}`);
                const focus = await focusSeen(session);
                expect(focus.name === '#detail-back-btn' && focus.seen, `focus ${focus.name}`);
                // The sidebar under the panel is out of the tab order.
                const around = [...await stops(session, 1),
                    ...await stops(session, 2, KEYS.SHIFT, KEYS.TAB), ...await stops(session, 1)];
                const expected = ['detail-link', '#detail-back-btn', '#reset-view',
                    '#detail-back-btn'];
                expect(around.join() === expected.join(), `stops ${around}`);
                await session.keys(KEYS.ENTER);
                await session.waitFor('the panel to close', PANEL_CLOSED);
                const back = await focusSeen(session);
                expect(back.name === 'voyager-1 details' && back.seen, `focus ${back.name}`);
            });

        await step('the Crew toggle by Enter and Space; Escape closes the panel', async () => {
            await focusOn(session, 'artemis-2', 4, KEYS.SHIFT, KEYS.TAB);
            await session.keys(KEYS.SPACE);
            expect(await selected() === 'artemis-2', `selected ${await selected()}`);
            await stops(session, 1);
            await session.keys(KEYS.ENTER);
            await session.waitFor('the open panel', PANEL_OPEN);
            await focusOn(session, 'detail-label crew-toggle', 3);
            const crew = () => session.execute(`
                const list = document.getElementById('crew-list');
                return [list.getClientRects().length > 0,
                    document.querySelector('.crew-toggle').getAttribute('aria-expanded'),
                ].join(' ');`);
            await session.keys(KEYS.ENTER);
            expect(await crew() === 'true true', `crew after Enter ${await crew()}`);
            await session.keys(KEYS.SPACE);
            expect(await crew() === 'false false', `crew after Space ${await crew()}`);
            await session.keys(KEYS.ESCAPE);
            await session.waitFor('the panel to close', PANEL_CLOSED);
            const focus = await focusSeen(session);
            expect(focus.name === 'artemis-2 details' && focus.seen, `focus ${focus.name}`);
        });

        await step('F1 shows the About overlay with the version, the focus on Close and kept there',
            async () => {
                await session.keys(KEYS.F1);
                const about = await session.waitFor('the About overlay', `
                    const o = document.getElementById('about-overlay');
                    return !o.classList.contains('hidden') &&
                        document.getElementById('about-version').textContent;`);
                expect(about === 'v0.5.2', `version line ${about}`);
                const focus = await focusSeen(session);
                expect(focus.name === '#about-close' && focus.seen, `focus ${focus.name}`);
                const kept = [...await stops(session, 2),
                    ...await stops(session, 2, KEYS.SHIFT, KEYS.TAB)];
                expect(kept.every((n) => n === '#about-close'), `stops ${kept}`);
            });

        await step('Escape closes About and gives the focus back', async () => {
            await session.keys(KEYS.ESCAPE);
            const hidden = await session.execute(
                "return document.getElementById('about-overlay').classList.contains('hidden')");
            expect(hidden, 'About still shows');
            const focus = await focusSeen(session);
            expect(focus.name === 'artemis-2 details' && focus.seen, `focus ${focus.name}`);
            await session.keys(KEYS.F1);  // open again for the next step
        }, { screenshot: false });

        await step('Ctrl+W closes the window and the program ends with status 0', async () => {
            expect(await closedByCtrlW(session, out), 'the program did not end with status 0');
        }, { screenshot: false });

        await step('the page wrote no error to its console', async () => {
            // The automation build writes the page's console to the program's output.
            const errors = readFileSync(join(out, 'program.log'), 'utf8').split('\n')
                .filter((line) => /CONSOLE .*ERROR/.test(line));
            expect(errors.length === 0, errors.join('; '));
        }, { screenshot: false });
    } catch (e) {
        failed++;
        console.log(`not ok - session: ${e.message}`);
    } finally {
        await session?.end();
        await driver.stop();
    }

    // Another start of the program, with `extra` in its environment and its log and screenshots
    // in a folder of its own; `body(dir, startedAt)` runs its steps.
    const run = async (tag, extra, body) => {
        const dir = join(out, tag);
        rmSync(dir, { recursive: true, force: true });
        mkdirSync(dir, { recursive: true });
        const runEnv = { ...env, HOME: join(dir, 'home'), XDG_DATA_HOME: join(dir, 'home', 'data'),
            XDG_CACHE_HOME: join(dir, 'home', 'cache'),
            XDG_CONFIG_HOME: join(dir, 'home', 'config'), ...extra(dir) };
        const runDriver = await startDriver({ binary: opt.driver, env: runEnv });
        session = undefined;
        try {
            const startedAt = Date.now();
            session = await newSession(runDriver, writeLauncher(dir, resolve(opt.program)));
            await body(dir, startedAt);
        } catch (e) {
            failed++;
            console.log(`not ok - ${tag}: ${e.message}`);
        } finally {
            // Closed as a person closes it, so that no program outlives its run.
            if (session && !await closedByCtrlW(session, dir)) {
                failed++;
                console.log(`not ok - ${tag}: the program did not end at Ctrl+W`);
            }
            await session?.end();
            await runDriver.stop();
            services.setMissionsList(undefined);
            services.setMissionsDelay(0);
            services.setHorizonsDelay(0);
        }
    };

    // A configured list whose first mission is not in the catalogue, from a file and from the
    // missions endpoint: the program's first trajectory run takes it.
    const list = JSON.stringify(CONFIGURED_LIST);
    for (const source of ['file', 'endpoint']) {
        services.setMissionsList(source === 'endpoint' ? list : undefined);
        await run(`configured-${source}`, (dir) => {
            if (source !== 'file') return {};
            writeFileSync(join(dir, 'missions.json'), list);
            return { MISSIONS_CONFIG_PATH: join(dir, 'missions.json') };
        }, async (dir, startedAt) => {
            await step(`a configured list from the ${source} shows its new missions' metrics ` +
                'within 60 s', async () => {
                const ids = await session.waitFor('the configured cards', `
                    const cards = [...document.querySelectorAll('#mission-list .mission-card[data-id]')];
                    return cards.length ? cards.map((c) => c.dataset.id) : null;`);
                const expected = CONFIGURED_LIST.map((m) => m.id);
                expect(JSON.stringify(ids) === JSON.stringify(expected), `cards ${ids}`);
                const left = Math.max(1_000, startedAt + 60_000 - Date.now());
                const metrics = await session.waitFor('the new mission\'s metrics', METRICS_OF,
                    { args: [expected[0]], timeoutMs: left });
                expect(metrics.includes(' from '), `metrics ${metrics}`);
                // And the other configured card beside it.
                await everyCardHasMetrics(session, Math.max(1_000, left));
                const log = readFileSync(join(dir, 'program.log'), 'utf8');
                expect(!log.includes('Fetching trajectory for Artemis II'),
                    'the first run fetched the catalogue');
            });
        });
    }

    // The missions endpoint answers after 3 s, with missions that name no body for a closest
    // approach (so no run ever stores approaches), and reloads every 20 s.
    services.setMissionsList(JSON.stringify(LATE_LIST));
    services.setMissionsDelay(3_000);
    await run('late-list', () => ({ VANTOREL_TEST_MISSIONS_CONFIG_PERIOD_S: '20',
        // No desktop application is known, so no browser opens a link; the settings' schemas
        // are found all the same.
        XDG_DATA_DIRS: mkdirEmpty(join(out, 'late-list-data-dirs')),
        GSETTINGS_SCHEMA_DIR: '/usr/share/glib-2.0/schemas' }), async (dir, startedAt) => {
        const log = join(dir, 'program.log');
        await step('a list from an endpoint that answers after 3 s becomes the cards within 10 s, ' +
            'its start mission selected, with its metrics within 60 s', async () => {
            const expected = LATE_LIST.map((m) => m.id);
            await session.waitFor('the late list\'s cards', `
                const ids = [...document.querySelectorAll('#mission-list .mission-card[data-id]')]
                    .map((c) => c.dataset.id);
                return ids.join() === arguments[0];`,
            { args: [expected.join()], timeoutMs: Math.max(1_000, startedAt + 10_000 - Date.now()) });
            console.log(`# the late list's cards ${Date.now() - startedAt} ms after the start`);
            const selected = await session.execute(
                "return document.querySelector('.mission-card.selected')?.dataset.id");
            expect(selected === expected[0], `selected ${selected}`);
            const metrics = await session.waitFor('the start mission\'s metrics', METRICS_OF,
                { args: [expected[0]], timeoutMs: Math.max(1_000, startedAt + 60_000 - Date.now()) });
            expect(metrics.includes(' from '), `metrics ${metrics}`);
        });

        await step('a reload that adds a mission shows its card within 5 s of the log\'s ' +
            '"updated successfully", then its metrics after the run that follows', async () => {
            const added = { ...configuredMission('relay-five', 'Relay Five', -202, 'MVN'),
                milestones: [] };
            services.setMissionsList(JSON.stringify([...LATE_LIST, added]));
            await logHas(log, 'Missions config: updated successfully', 60_000);
            const seenAt = Date.now();
            await session.waitFor('the added card', `
                return !!document.querySelector('.mission-card[data-id="relay-five"]');`,
            { timeoutMs: 5_000 });
            console.log(`# the added card ${Date.now() - seenAt} ms after the log line was seen`);
            await logHas(log, 'New missions in the list: refreshing trajectory data...', 10_000);
            const metrics = await session.waitFor('the added mission\'s metrics', METRICS_OF,
                { args: ['relay-five'], timeoutMs: 20_000 });
            expect(metrics.includes(' from '), `metrics ${metrics}`);
        });

        await step('"Mission Info" that the desktop cannot open writes one WARN line and the ' +
            'window stays', async () => {
            await session.clickOn('.mission-card.selected .card-details-btn');
            await session.waitFor('the open panel', PANEL_OPEN);
            await session.clickOn('#detail-panel .detail-link');
            const line = 'WARN vantorel_webview::navigation: could not open link ' +
                `${LATE_LIST[0].info_url}: `;
            await logHas(log, line, 10_000);
            const lines = readFileSync(log, 'utf8').split('\n').filter((l) => l.includes(line));
            expect(lines.length === 1, `${lines.length} lines`);
            const url = await session.url();
            expect(url.startsWith('vantorel://localhost/'), `the window went to ${url}`);
        });
    });

    // Horizons answers each request after 4 s: the service holds every track about a minute in.
    services.setHorizonsDelay(4_000);
    await run('slow-horizons', () => ({}), async (dir) => {
        await step('with Horizons answering after 4 s every card shows its metrics within 5 s ' +
            'of the log\'s "Trajectory cache updated"', async () => {
            await logHas(join(dir, 'program.log'), 'Trajectory cache updated: ', 120_000);
            const seenAt = Date.now();
            await everyCardHasMetrics(session, 5_000);
            console.log(`# every card's metrics ${Date.now() - seenAt} ms after the log line was seen`);
        });
    });

    // The missions endpoint hangs (its answer would come after 20 s, past the client's time-out).
    services.setMissionsDelay(20_000);
    await run('hanging-endpoint', () => ({}), async (_dir, startedAt) => {
        await step('with the missions endpoint hanging the first track reaches the canvas at ' +
            'most 6 s later than without a source', async () => {
            await waitForArtemisTrack(session, 40_000);
            const ms = Date.now() - startedAt;
            console.log(`# the first track on the canvas ${ms} ms after the start ` +
                `(${firstTrackMs} ms without a source)`);
            expect(firstTrackMs !== undefined, 'no time of the first track without a source');
            expect(ms - firstTrackMs <= 6_000, `${ms - firstTrackMs} ms later`);
        });
    });

    await services.close();
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
}

main().catch((e) => {
    console.error(`app_e2e: ${e.message}`);
    process.exit(1);
});
