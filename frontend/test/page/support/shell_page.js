// A page in the shell (the fake bridge standing in for the native side), booted, with handles
// the tests share.
import { catalogue, tracks } from './fixtures.js';
import { openShellPage } from './browser.js';

export async function bootShellPage(session, bridge = {}, options = {}) {
  const opened = await openShellPage(
    session.browser,
    session.server.url,
    { missions: catalogue(), trajectories: tracks(), ...bridge },
    options,
  );
  const { page } = opened;
  opened.card = (id) => page.locator(`.mission-card[data-id="${id}"]`);
  opened.draws = () => page.evaluate(() => window.__draws);
  opened.trajectoryCalls = (id) => page.evaluate((x) => window.__fake.trajectoryCalls(x), id);
  opened.panelName = () => page.locator('#detail-panel .detail-name').textContent();
  opened.panelOpen = () => page.evaluate(() => document.getElementById('detail-panel').classList.contains('visible'));
  return opened;
}
