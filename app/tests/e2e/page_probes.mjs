// What the end-to-end test asks the page about its panel and its focus, and the keyboard and
// wheel moves it makes, as a person would.
import { KEYS } from './webdriver.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The focused element as a short name ("jwst", "jwst details", "#dsn-toggle", a class name) and
// whether a person can see it: some size, inside the window, and found at its centre and near
// two corners, so neither covered nor scrolled out of its box.
const FOCUS_SEEN = `
const el = document.activeElement;
if (!el || el === document.body) return { name: null, seen: false };
const card = el.closest('.mission-card');
let name = el.id ? '#' + el.id : el.className;
if (card) name = card.dataset.id + (el.classList.contains('card-details-btn') ? ' details' : '');
const r = el.getBoundingClientRect();
const points = [[r.left + r.width / 2, r.top + r.height / 2], [r.left + 3, r.top + 3],
    [r.right - 3, r.bottom - 3]];
const inWindow = r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
const seen = r.width >= 8 && r.height >= 8 && inWindow &&
    points.every(([x, y]) => el.contains(document.elementFromPoint(x, y)));
return { name, seen };`;

// The panel, once it has slid all the way in (open) or out (closed): until then it covers a part
// of what it slides over.
export const PANEL_OPEN = `
const p = document.getElementById('detail-panel');
const slid = new DOMMatrix(getComputedStyle(p).transform).m41;
return p.classList.contains('visible') && slid === 0 &&
    p.querySelector('.detail-name')?.textContent;`;
export const PANEL_CLOSED = `
const p = document.getElementById('detail-panel');
const slid = new DOMMatrix(getComputedStyle(p).transform).m41;
return !p.classList.contains('visible') && slid >= p.offsetWidth;`;

// Where the panel is scrolled, whether its back button and name show at the top of it, and
// whether both hold: scrolled to the top and both shown.
export const PANEL_HEAD = `
const p = document.getElementById('detail-panel');
const box = p.getBoundingClientRect();
const shows = (el) => {
    const r = el.getBoundingClientRect();
    return r.height > 0 && r.top >= box.top && r.bottom <= box.bottom &&
        el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
};
const head = { scrollTop: p.scrollTop, back: shows(document.getElementById('detail-back-btn')),
    name: shows(p.querySelector('.detail-name')) };
return { ...head, atTop: head.scrollTop === 0 && head.back && head.name };`;

export function focusSeen(session) {
    return session.execute(FOCUS_SEEN);
}

// Presses `keys` together `n` times; the names of the stops reached. Each must be seen.
export async function stops(session, n, ...keys) {
    const reached = [];
    for (let i = 0; i < n; i++) {
        await session.keys(...(keys.length ? keys : [KEYS.TAB]));
        const focus = await focusSeen(session);
        if (!focus.seen) {
            throw new Error(`the focus on ${focus.name} cannot be seen (after ${reached})`);
        }
        reached.push(focus.name);
    }
    return reached;
}

// Presses `keys` until the focus is on `name`, at most `most` times, each stop seen.
export async function focusOn(session, name, most, ...keys) {
    const reached = [];
    while (reached.length < most) {
        reached.push(...await stops(session, 1, ...keys));
        if (reached[reached.length - 1] === name) return;
    }
    throw new Error(`the focus did not reach ${name} (${reached})`);
}

// Turns the mouse wheel down over the panel until the panel stands at its end; resolves to
// { top, end }: where it stopped and where its end is. In WebKitGTK the driver's turns in one
// direction do not add up: a second turn, or one after the content grew, does not move the
// panel on, but one after a turn the other way does. So each try is a short turn up and a long
// one down.
export async function wheelPanelToEnd(session) {
    const where = () => session.execute(`
        const p = document.getElementById('detail-panel');
        return { top: p.scrollTop, end: p.scrollHeight - p.clientHeight };`);
    let at = await where();
    for (let attempt = 0; attempt < 5 && at.top < at.end - 1; attempt++) {
        await session.wheel(1200, 450, -10);
        await session.wheel(1200, 450, 5000);
        await sleep(300);
        at = await where();
    }
    return at;
}
