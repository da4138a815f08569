// The page in the shell: the detail panel, the About overlay and the keys.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageSession, screenshotPath, until } from './support/browser.js';
import { bootShellPage } from './support/shell_page.js';

const session = pageSession();
const boot = (bridge, options) => bootShellPage(session, bridge, options);

describe('detail panel, About and keys in the shell', () => {
  test('the detail panel closes by back button, Escape, history back and a swipe on its handle', async () => {
    // The handle shows on narrow windows, the ones with touch.
    const { page, card, panelOpen, context } = await boot(
      {},
      { contextOptions: { hasTouch: true, viewport: { width: 760, height: 900 } } },
    );
    const open = async () => {
      await card('artemis-2').locator('.card-details-btn').click();
      assert.equal(await panelOpen(), true);
    };
    const historyLength = () => page.evaluate(() => history.length);

    const start = await historyLength();
    await open();
    assert.equal(await historyLength(), start + 1, 'opening pushes one entry');
    await page.click('#detail-back-btn');
    assert.equal(await panelOpen(), false);

    await open();
    await page.keyboard.press('Escape');
    assert.equal(await panelOpen(), false);

    await open();
    await page.evaluate(() => history.back());
    await until(page, () => !document.getElementById('detail-panel').classList.contains('visible'));

    const swipe = (dx) =>
      page.evaluate((distance) => {
        const handle = document.getElementById('detail-handle');
        const touch = (x) => new Touch({ identifier: 1, target: handle, clientX: x, clientY: 300 });
        handle.dispatchEvent(new TouchEvent('touchstart', { touches: [touch(500)], bubbles: true }));
        handle.dispatchEvent(
          new TouchEvent('touchend', { touches: [], changedTouches: [touch(500 + distance)], bubbles: true }),
        );
      }, dx);
    await open();
    await swipe(40);
    assert.equal(await panelOpen(), true, '40 px is not enough');
    await swipe(-80);
    assert.equal(await panelOpen(), true, 'a swipe to the left does not close');
    await swipe(41);
    assert.equal(await panelOpen(), false);

    await open();
    await page.click('#detail-handle');
    assert.equal(await panelOpen(), false, 'a click on the handle closes');
    await context.close();
  });

  test('the crew list opens and closes by its toggle', async () => {
    const { page, card, context } = await boot();
    await card('artemis-2').locator('.card-details-btn').click();
    const grid = page.locator('#crew-list');
    const arrow = page.locator('.crew-toggle .toggle-arrow');
    assert.equal(await grid.getAttribute('class'), 'crew-grid collapsed');
    assert.equal(await grid.isVisible(), false);
    assert.equal(await page.locator('.crew-toggle').textContent(), 'Crew ▶');

    await page.click('.crew-toggle');
    assert.equal(await grid.isVisible(), true);
    assert.equal(await arrow.getAttribute('class'), 'toggle-arrow open');
    const crew = await page.locator('.crew-card').evaluateAll((cards) =>
      cards.map((c) => [...c.children].map((x) => x.textContent).slice(0, 3)),
    );
    assert.deepEqual(crew[3], ['Jeremy Hansen', 'Mission Specialist 2', 'CSA · Canada']);
    assert.equal(crew.length, 4);

    await page.click('.crew-toggle');
    assert.equal(await grid.isVisible(), false);
    assert.equal(await arrow.getAttribute('class'), 'toggle-arrow');
    await context.close();
  });

  test('an opened crew list stays open while the panel of its mission is redrawn', async () => {
    const { page, card, context } = await boot();
    await card('artemis-2').locator('.card-details-btn').click();
    await page.click('.crew-toggle');
    // The selected active mission's panel is redrawn every 5 s: its MET moves on.
    const met = page.locator('#detail-panel .stat', { hasText: 'MET' }).locator('.stat-value');
    const before = await met.textContent();
    await page.clock.runFor(5000);
    assert.notEqual(await met.textContent(), before, 'the panel was redrawn');
    assert.equal(await page.locator('#crew-list').getAttribute('class'), 'crew-grid');
    assert.equal(await page.locator('.crew-toggle .toggle-arrow').getAttribute('class'), 'toggle-arrow open');

    // Closed again, it stays closed; another mission's panel starts closed.
    await page.click('.crew-toggle');
    await page.clock.runFor(5000);
    assert.equal(await page.locator('#crew-list').getAttribute('class'), 'crew-grid collapsed');
    await page.click('.crew-toggle');
    await page.keyboard.press('Escape');
    await card('jwst').click();
    await card('artemis-2').click();
    await page.locator('.mission-card.selected .card-details-btn').click();
    assert.equal(await page.locator('#crew-list').getAttribute('class'), 'crew-grid collapsed');
    await context.close();
  });

  test('the panel opens and changes mission at its top; a redraw of its mission keeps the scroll', async () => {
    const { page, card, panelName, context } = await boot();
    const panel = page.locator('#detail-panel');
    const scrollTop = () => panel.evaluate((el) => el.scrollTop);
    // Turns the wheel over the panel until it moves no further; resolves to where it stopped.
    const wheelToEnd = async () => {
      await page.mouse.move(1200, 450);
      for (let last = -1; ; ) {
        await page.mouse.wheel(0, 400);
        await page.waitForTimeout(100);
        const now = await scrollTop();
        if (now === last) return now;
        last = now;
      }
    };
    const headingShown = () =>
      page.evaluate(() => {
        const top = document.getElementById('detail-panel').getBoundingClientRect().top;
        const back = document.getElementById('detail-back-btn').getBoundingClientRect();
        return back.height > 0 && back.top >= top;
      });
    const openDetails = async () => {
      await page.locator('.mission-card.selected .card-details-btn').click();
      await page.waitForTimeout(400); // the panel slides in
    };

    await openDetails();
    assert.ok((await wheelToEnd()) > 0, 'the panel scrolls');
    await page.click('.crew-toggle');
    const end = await wheelToEnd();
    // Artemis II is active: its open panel is redrawn every 5 s, and stays where it was.
    await page.clock.runFor(5000);
    assert.equal(await scrollTop(), end, 'a redraw of the same mission keeps the scroll');

    await page.keyboard.press('Escape');
    await openDetails();
    assert.equal(await scrollTop(), 0, 'opened again, from the top');
    await wheelToEnd();
    await page.keyboard.press('Escape');
    for (const id of ['jwst', 'voyager-2', 'parker-solar-probe']) await card(id).click();
    await openDetails();
    assert.equal(await panelName(), 'Parker Solar Probe');
    assert.equal(await scrollTop(), 0);
    assert.equal(await headingShown(), true);

    // Another card while the panel is open and scrolled: the new mission from its top.
    await card('artemis-2').dispatchEvent('click');
    await wheelToEnd();
    await card('voyager-1').dispatchEvent('click');
    assert.equal(await panelName(), 'Voyager 1');
    assert.equal(await scrollTop(), 0);
    assert.equal(await headingShown(), true);
    await context.close();
  });

  test('About: F1, a title click and Close; the version in the shell; Escape prefers the panel', async () => {
    const { page, card, panelOpen, context } = await boot();
    const overlay = page.locator('#about-overlay');
    const shown = () => overlay.isVisible();
    await until(page, () => document.getElementById('about-version').textContent !== '');
    assert.equal(await page.locator('#about-version').textContent(), 'v0.5.2');
    assert.equal(await shown(), false);

    await page.keyboard.press('F1');
    assert.equal(await shown(), true);
    assert.equal(await page.locator('.desktop-keys').isVisible(), true);
    assert.equal(await page.locator('.mobile-keys').isVisible(), false);
    await page.keyboard.press('F1');
    assert.equal(await shown(), false);

    await page.click('#app-title');
    assert.equal(await shown(), true);
    await page.click('#about-close');
    assert.equal(await shown(), false);
    await page.click('#app-title');
    await page.click('#app-title'); // over the overlay
    assert.equal(await shown(), false);

    await card('artemis-2').locator('.card-details-btn').click();
    await page.keyboard.press('F1');
    await page.keyboard.press('Escape');
    assert.equal(await panelOpen(), false);
    assert.equal(await shown(), true, 'the first Escape closes only the panel');
    await page.keyboard.press('Escape');
    assert.equal(await shown(), false);
    await context.close();
  });

  test('the title opens and closes About, by mouse and by touch, wide and narrow', async () => {
    for (const [how, contextOptions] of [
      ['mouse', {}],
      ['touch', { hasTouch: true, viewport: { width: 390, height: 844 } }],
    ]) {
      const { page, context } = await boot({}, { contextOptions });
      const title = await page.locator('#app-title').boundingBox();
      const [x, y] = [title.x + title.width / 2, title.y + title.height / 2];
      const press = () => (how === 'touch' ? page.touchscreen.tap(x, y) : page.mouse.click(x, y));
      const shown = () => page.locator('#about-overlay').isVisible();
      await press();
      assert.equal(await shown(), true, `${how} opens`);
      await press();
      assert.equal(await shown(), false, `${how} closes`);
      await press();
      assert.equal(await shown(), true, `${how} opens again`);
      if (how === 'touch') await page.screenshot({ path: screenshotPath('page-390x844-about.png') });
      await context.close();
    }
  });

  test('a refused version call reads "dev"', async () => {
    const { page, context } = await boot({ version: null });
    await until(page, () => document.getElementById('about-version').textContent !== '');
    assert.equal(await page.locator('#about-version').textContent(), 'dev');
    await context.close();
  });

  test('Ctrl+w closes the window through the window module; Ctrl+W does nothing', async () => {
    const { page, context } = await boot();
    const closes = () => page.evaluate(() => window.__fake.calls.filter((c) => c.cmd === 'plugin:window|close'));
    await page.keyboard.press('Control+Shift+KeyW');
    await page.keyboard.press('Control+KeyQ');
    await page.waitForTimeout(200);
    assert.deepEqual(await closes(), []);
    await page.keyboard.press('Control+KeyW');
    await until(page, () => window.__fake.commandCount('plugin:window|close') > 0);
    assert.equal((await closes()).length, 1);
    await context.close();
  });
});
