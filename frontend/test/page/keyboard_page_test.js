// The page by keyboard alone: what Tab reaches (only what a person can see), what Enter and Space
// do, and where the focus goes as the detail panel and About open and close.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { eventually, pageSession, screenshotPath, until } from './support/browser.js';
import { catalogue, dsnStatus } from './support/fixtures.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();
const boot = (bridge, options) => bootShellPage(session, bridge, options);

// The focused element as a short name, and whether a person can see it: some size, inside the
// window, and found at its centre and near its corners (so neither covered nor scrolled away).
function focusSeen() {
  const el = document.activeElement;
  if (!el || el === document.body) return { name: null };
  const card = el.closest('.mission-card');
  let name = el.id ? `#${el.id}` : el.className;
  if (card) name = `${card.dataset.id}${el.classList.contains('card-details-btn') ? ' details' : ''}`;
  const r = el.getBoundingClientRect();
  const points = [
    [r.left + r.width / 2, r.top + r.height / 2],
    [r.left + 3, r.top + 3],
    [r.right - 3, r.bottom - 3],
  ];
  const inWindow = r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
  const found = points.every(([x, y]) => el.contains(document.elementFromPoint(x, y)));
  const seen = r.width >= 8 && r.height >= 8 && inWindow && found;
  return { name, seen };
}

// Presses `key` `n` times; the names of the stops reached, each of which must be seen.
async function stops(page, n, key = 'Tab') {
  const reached = [];
  for (let i = 0; i < n; i++) {
    await page.keyboard.press(key);
    const focus = await page.evaluate(focusSeen);
    assert.equal(focus.seen, true, `${focus.name} (stop ${i + 1}) cannot be seen`);
    reached.push(focus.name);
  }
  return reached;
}

const focusName = (page) => page.evaluate(focusSeen).then((f) => f.name);
const slide = (page) => page.waitForTimeout(400); // the panel or the drawer moves

// The test's status and a Canberra station of four busy dishes: more than the drawer's 250 px.
function busyStatus() {
  const status = dsnStatus();
  const busy = status.stations[0].dishes[0];
  const dishes = ['DSS34', 'DSS35', 'DSS36', 'DSS43'].map((dish) => ({ ...busy, dish, target: 'JWST' }));
  status.stations.push({ id: 'cdscc', name: 'Canberra', dishes });
  return status;
}

// The box of `selector` and, when it has one, the reach of its outline (its box grown by the
// outline's offset and width; an auto ring is drawn at least 2 px wide).
const ringOf = (page, selector) =>
  page.locator(selector).first().evaluate((el) => {
    const r = el.getBoundingClientRect();
    const s = getComputedStyle(el);
    const grow = s.outlineStyle === 'none' ? null : parseFloat(s.outlineOffset) + Math.max(2, parseFloat(s.outlineWidth));
    const ring = grow == null ? null : { top: r.top - grow, bottom: r.bottom + grow, left: r.left - grow, right: r.right + grow };
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, ring };
  });

describe('the page by keyboard', () => {
  test('Tab reaches the cards, the details button, the DSN header and Reset View, never the closed panel', async () => {
    const { page, context } = await boot();
    const ids = catalogue().map((m) => m.id);
    const expected = ['#reset-view', ids[0], `${ids[0]} details`, ...ids.slice(1), '#dsn-toggle'];
    assert.deepEqual(await stops(page, expected.length), expected);
    // And back.
    const back = [...expected].reverse().slice(1);
    assert.deepEqual(await stops(page, back.length, 'Shift+Tab'), back);
    const hidden = await page.evaluate(() => ({
      panel: document.getElementById('detail-panel').inert,
      drawer: document.getElementById('dsn-drawer').inert,
    }));
    assert.deepEqual(hidden, { panel: true, drawer: true });
    await context.close();
  });

  test('Enter and Space select a card, open the panel and its crew list, and open the DSN drawer', async () => {
    const { page, card, panelName, panelOpen, context } = await boot();
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    await stops(page, 4); // Reset View, Artemis II, its details, JWST
    assert.equal(await focusName(page), 'jwst');
    const listTop = () => page.locator('#mission-list').evaluate((el) => el.scrollTop);
    const before = await listTop();
    await page.keyboard.press('Enter');
    assert.equal(await card('jwst').getAttribute('class'), 'mission-card selected');
    assert.equal(await panelName(), 'James Webb Space Telescope');
    await stops(page, 2); // its details, Voyager 1
    await page.keyboard.press(' ');
    assert.equal(await card('voyager-1').getAttribute('class'), 'mission-card selected');
    assert.equal(await listTop(), before, 'Space does not scroll the list');
    assert.equal(await card('voyager-1').locator('.card-body').getAttribute('aria-current'), 'true');
    assert.equal(await card('jwst').locator('.card-body').getAttribute('aria-current'), null);

    // The details button: the panel opens with the focus on its back button, and while it is
    // open the sidebar it covers is out of the tab order.
    await stops(page, 1);
    assert.equal(await focusName(page), 'voyager-1 details');
    await page.keyboard.press('Enter');
    await slide(page);
    assert.equal(await panelOpen(), true);
    assert.equal(await focusName(page), '#detail-back-btn');
    assert.deepEqual(await stops(page, 1), ['detail-link']);
    assert.deepEqual(await stops(page, 2, 'Shift+Tab'), ['#detail-back-btn', '#reset-view']);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.equal(await panelOpen(), false);
    assert.equal(await focusName(page), 'voyager-1 details', 'back where the panel was opened');

    // Space on the details button, then the crew toggle of Artemis II; Escape closes.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusName(page), 'artemis-2');
    await page.keyboard.press(' ');
    await page.keyboard.press('Tab');
    await page.keyboard.press(' ');
    await slide(page);
    assert.equal(await panelName(), 'Artemis II');
    assert.deepEqual(await stops(page, 2), ['detail-link', 'detail-label crew-toggle']);
    const crew = page.locator('#crew-list');
    const toggle = page.locator('.crew-toggle');
    await page.keyboard.press('Enter');
    assert.equal(await crew.isVisible(), true);
    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
    await page.keyboard.press(' ');
    assert.equal(await crew.isVisible(), false);
    assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
    await page.keyboard.press('Escape');
    assert.equal(await panelOpen(), false);
    assert.equal(await focusName(page), 'artemis-2 details');

    // The DSN drawer's header.
    const drawer = page.locator('#dsn-drawer');
    const header = page.locator('#dsn-toggle');
    await header.focus();
    await page.keyboard.press('Enter');
    assert.equal(await drawer.getAttribute('class'), 'dsn-drawer');
    const state = async () => [await header.getAttribute('aria-expanded'), await drawer.evaluate((d) => d.inert)];
    assert.deepEqual(await state(), ['true', false]);
    await slide(page);
    await page.screenshot({ path: screenshotPath('page-1400x900-focus-dsn-header.png') });
    await page.keyboard.press(' ');
    assert.equal(await drawer.getAttribute('class'), 'dsn-drawer collapsed');
    assert.deepEqual(await state(), ['false', true]);
    await context.close();
  });

  test('About takes the focus, keeps Tab inside, and gives the focus back when it closes', async () => {
    const { page, panelOpen, context } = await boot();
    const about = page.locator('#about-overlay');
    await stops(page, 4);
    assert.equal(await focusName(page), 'jwst');
    await page.screenshot({ path: screenshotPath('page-1400x900-focus-card.png') });
    await page.keyboard.press('F1');
    assert.equal(await about.isVisible(), true);
    assert.equal(await focusName(page), '#about-close');
    assert.deepEqual(await stops(page, 2), ['#about-close', '#about-close']);
    assert.deepEqual(await stops(page, 1, 'Shift+Tab'), ['#about-close']);
    await page.screenshot({ path: screenshotPath('page-1400x900-focus-about.png') });
    await page.keyboard.press('Escape');
    assert.equal(await about.isVisible(), false);
    assert.equal(await focusName(page), 'jwst');
    await page.keyboard.press('F1');
    await page.keyboard.press('Enter'); // on Close
    assert.equal(await about.isVisible(), false);
    assert.equal(await focusName(page), 'jwst');

    // Over the open panel: Escape closes the panel first, and the focus that was in it goes
    // to the details button when About closes.
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await slide(page);
    assert.equal(await focusName(page), '#detail-back-btn');
    await page.keyboard.press('F1');
    assert.equal(await focusName(page), '#about-close');
    await page.keyboard.press('Escape');
    assert.equal(await panelOpen(), false);
    assert.equal(await about.isVisible(), true);
    assert.equal(await focusName(page), '#about-close');
    await page.keyboard.press('Escape');
    assert.equal(await focusName(page), 'jwst details');

    // Opened by the title, closed by the title over it.
    await page.click('#app-title');
    assert.equal(await focusName(page), '#about-close');
    await page.click('#app-title');
    assert.equal(await about.isVisible(), false);
    await context.close();
  });

  test('the open DSN drawer takes the focus when it holds more than it shows, and scrolls by keys', async () => {
    const { page, context } = await boot();
    const drawer = page.locator('#dsn-drawer');
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    await page.locator('#dsn-toggle').focus();
    await page.keyboard.press('Enter');
    await slide(page);
    assert.equal(await drawer.getAttribute('tabindex'), null, 'an ordinary feed fits: no tab stop');
    await page.keyboard.press('Tab');
    assert.notEqual(await focusName(page), '#dsn-drawer');

    // A busier feed, with the drawer open.
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), busyStatus());
    await page.locator('#dsn-toggle').focus();
    assert.deepEqual(await stops(page, 1), ['#dsn-drawer']);
    // A stop of its own making: not all web views make a scroller one.
    assert.equal(await drawer.getAttribute('tabindex'), '0');
    const region = page.getByRole('region', { name: 'Deep Space Network' });
    assert.equal(await region.getAttribute('id'), 'dsn-drawer', 'named by its heading');
    const { scrollable, max } = await drawer.evaluate((el) => ({
      scrollable: el.scrollHeight > el.clientHeight,
      max: el.scrollHeight - el.clientHeight,
    }));
    assert.ok(scrollable && max > 20, `the drawer holds ${max} px more than it shows`);

    // The browser's own scrolling keys (the page's key handlers let them through).
    const top = () => drawer.evaluate((el) => el.scrollTop);
    const scrollsTo = (test) => eventually(async () => test(await top()));
    await page.keyboard.press('ArrowDown');
    await scrollsTo((t) => t > 0);
    await page.keyboard.press('End');
    await scrollsTo((t) => Math.abs(t - max) < 1);
    const canberra = await page.locator('.dsn-station').last().evaluate((el) => el.getBoundingClientRect().toJSON());
    const shown = await drawer.evaluate((el) => el.getBoundingClientRect().toJSON());
    assert.ok(canberra.top >= shown.top && canberra.bottom <= shown.bottom, 'Canberra\'s block is in sight');
    const ring = await ringOf(page, '#dsn-drawer');
    assert.ok(ring.ring && ring.ring.bottom <= ring.bottom && ring.ring.left >= ring.left, 'its ring inside its box');
    await page.locator('#dsn-panel').screenshot({ path: screenshotPath('page-1400x900-dsn-keyboard-end.png') });
    await page.keyboard.press('Home');
    await scrollsTo((t) => t === 0);
    await page.keyboard.press('PageDown');
    await scrollsTo((t) => t > 0);
    const down = await top();
    await page.keyboard.press('PageUp');
    await scrollsTo((t) => t < down);
    assert.equal(await focusName(page), '#dsn-drawer');

    // Closed with the focus inside (a click from a script keeps the focus where it is): the
    // focus goes to the header, not to the hidden drawer.
    await page.evaluate(() => document.getElementById('dsn-toggle').click());
    assert.equal(await focusName(page), '#dsn-toggle');
    assert.equal(await drawer.evaluate((el) => el.inert), true);
    await page.keyboard.press('Enter');
    await slide(page);
    // Reopened before it had moved: a stop of its own making again, not the engine's.
    assert.equal(await drawer.getAttribute('tabindex'), '0');
    assert.deepEqual(await stops(page, 1), ['#dsn-drawer'], 'reopened, still a stop');

    // A smaller feed while the drawer holds the focus: it stays a stop until the focus leaves.
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    await until(page, () => {
      const el = document.getElementById('dsn-drawer');
      return el.scrollHeight <= el.clientHeight;
    });
    assert.equal(await focusName(page), '#dsn-drawer');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusName(page), '#dsn-toggle');
    await until(page, () => !document.getElementById('dsn-drawer').hasAttribute('tabindex'));
    await context.close();
  });

  test('focus rings: Reset View at full strength, the DSN header\'s clear of the drawer, the focused card unlike the selected', async () => {
    const { page, card, context } = await boot();
    await page.evaluate((s) => window.__fake.emit('dsn:update', s), dsnStatus());
    const opacity = () => page.locator('#reset-view').evaluate((el) => getComputedStyle(el).opacity);
    assert.equal(await opacity(), '0.7');
    assert.deepEqual(await stops(page, 1), ['#reset-view']);
    await page.waitForTimeout(300); // the opacity's transition
    assert.equal(await opacity(), '1');
    await page.screenshot({ path: screenshotPath('page-1400x900-focus-reset-view.png'), clip: { x: 0, y: 820, width: 240, height: 80 } });

    // Artemis II selected, JWST focused.
    await stops(page, 3);
    assert.equal(await focusName(page), 'jwst');
    await page.waitForTimeout(300);
    const look = (id) =>
      card(id).evaluate((el) => {
        const s = getComputedStyle(el);
        return { outline: s.outlineStyle === 'none' ? 'none' : `${s.outlineStyle} ${s.outlineColor}`, border: s.borderColor };
      });
    const [selected, focused] = [await look('artemis-2'), await look('jwst')];
    assert.equal(selected.outline, 'none');
    assert.equal(selected.border, 'rgb(56, 189, 248)', 'the selected card: the blue border');
    assert.notEqual(focused.border, selected.border, 'the focused card keeps its own border');
    // A ring of the page's own colour: the engine's own (auto) is a blue in the web view.
    assert.ok(focused.outline.startsWith('solid') && !focused.outline.includes(selected.border), `its ring: ${focused.outline}`);
    const ring = (await ringOf(page, '.mission-card[data-id="jwst"]')).ring;
    const [above, below] = [await ringOf(page, '.mission-card[data-id="artemis-2"]'), await ringOf(page, '.mission-card[data-id="voyager-1"]')];
    assert.ok(ring.top > above.bottom && ring.bottom < below.top, 'the ring stays between the cards beside it');
    await page.locator('#mission-list').screenshot({ path: screenshotPath('page-1400x900-focus-vs-selected.png') });

    // The header's ring with the drawer open: clear of the first station's name, and the
    // header's texts where the drawer's are.
    await page.locator('#dsn-toggle').focus();
    await page.keyboard.press('Enter');
    await slide(page);
    const header = await ringOf(page, '#dsn-toggle');
    const name = await ringOf(page, '.dsn-station-name');
    const title = await ringOf(page, '#dsn-title');
    assert.ok(header.ring.bottom <= name.top, `the ring ends at ${header.ring.bottom}, the name starts at ${name.top}`);
    assert.ok(header.ring.left < title.left, 'the ring goes round the heading');
    assert.equal(title.left, name.left, 'the heading and the stations start at one edge');
    await page.locator('#dsn-panel').screenshot({ path: screenshotPath('page-1400x900-focus-dsn-header-open.png') });
    await context.close();
  });

  test('a card reached by Tab shows whole, its ring clear of the list\'s edges, down the list and back up', async () => {
    const { page, context } = await boot({}, { contextOptions: { viewport: { width: 1366, height: 768 } } });
    const ids = catalogue().map((m) => m.id);
    // The list's visible box, and the ring of the focused card.
    const where = () =>
      page.evaluate(() => {
        const list = document.getElementById('mission-list');
        const box = list.getBoundingClientRect();
        const card = document.activeElement.closest('.mission-card');
        const r = card.getBoundingClientRect();
        const s = getComputedStyle(card);
        const grow = parseFloat(s.outlineOffset) + parseFloat(s.outlineWidth);
        return { id: card.dataset.id, top: box.top + list.clientTop, bottom: box.top + list.clientTop + list.clientHeight,
          ringTop: r.top - grow, ringBottom: r.bottom + grow };
      });
    const unseen = [];
    await stops(page, 3); // Reset View, Artemis II and its details
    for (const _ of ids.slice(1)) {
      await page.keyboard.press('Tab');
      const w = await where();
      if (w.ringTop < w.top || w.ringBottom > w.bottom) unseen.push(JSON.stringify(w));
      if (w.id === 'juno') await page.locator('#sidebar').screenshot({ path: screenshotPath('page-1366x768-focus-juno.png') });
    }
    for (const _ of ids.slice(1, -1)) {
      await page.keyboard.press('Shift+Tab');
      const w = await where();
      if (w.ringTop < w.top || w.ringBottom > w.bottom) unseen.push(`going up: ${JSON.stringify(w)}`);
    }
    assert.deepEqual(unseen, []);
    await context.close();
  });

  test('a click on a card selects it as before: no ring, no scroll, same look', async () => {
    const { page, card, context } = await boot();
    const list = page.locator('#mission-list');
    const look = (id) =>
      card(id).evaluate((el) => {
        const s = getComputedStyle(el);
        return [s.outlineStyle, s.borderColor, s.backgroundColor, el.getBoundingClientRect().height];
      });
    const lookBefore = await look('voyager-1');
    // The last card that shows, cut by the list's lower edge.
    const cut = await page.evaluate(() => {
      const bottom = document.getElementById('mission-list').getBoundingClientRect().bottom;
      const cards = [...document.querySelectorAll('.mission-card')];
      return cards.find((c) => c.getBoundingClientRect().bottom > bottom).dataset.id;
    });
    const top = await list.evaluate((el) => el.scrollTop);
    const box = await card(cut).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + 10);
    assert.equal(await card(cut).getAttribute('class'), 'mission-card selected');
    assert.equal(await list.evaluate((el) => el.scrollTop), top, 'a click does not scroll');
    assert.equal(await card(cut).evaluate((el) => el.matches(':has(:focus-visible)')), false, 'no ring');
    await card('voyager-1').click();
    await card('jwst').click();
    await page.waitForTimeout(300); // the colours' transition
    assert.deepEqual(await look('voyager-1'), lookBefore);
    await context.close();
  });

  test('the narrow panel leaves the sidebar beside it usable; wide, it covers the sidebar', async () => {
    const narrow = { contextOptions: { viewport: { width: 760, height: 900 } } };
    const { page, card, panelName, context } = await boot({}, narrow);
    const sidebarInert = () => page.evaluate(() => document.getElementById('sidebar').inert);
    await page.locator('.card-details-btn').click();
    await slide(page);
    assert.equal(await sidebarInert(), false);
    const box = await card('jwst').boundingBox();
    await page.mouse.click(box.x + 20, box.y + 10); // the part beside the panel
    assert.equal(await panelName(), 'James Webb Space Telescope');
    await page.setViewportSize({ width: 1400, height: 900 });
    // The layout's change reaches the page with its next frame, after the resize has returned.
    await until(page, () => document.getElementById('sidebar').inert);
    assert.equal(await sidebarInert(), true);
    await page.keyboard.press('Escape');
    assert.equal(await sidebarInert(), false);
    await context.close();
  });
});
