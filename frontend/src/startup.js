// Start-up: the state and the views that read it, the two subscriptions, the missions and their
// first trajectories, the start selection, the retry passes, the page clock and the two timers.
// Nothing started here is ever stopped.
import { TrajectoryView } from './canvas/trajectory_view.js';
import { checkForUpdate, fetchMissions, fetchTrajectory, onDsnUpdate, onMissionsUpdated } from './api.js';
import { bindTrajectoryView } from './canvas_binding.js';
import { showCards } from './cards.js';
import { showDetailPanel } from './detail_panel.js';
import { openDetail } from './detail_visibility.js';
import { showDsnDrawer } from './dsn_drawer.js';
import { pageClock } from './frame_clock.js';
import { pulseLiveBadge } from './live_badge.js';
import { createPageState } from './page_state.js';
import { createTrackLoader } from './track_loader.js';

const PANEL_INTERVAL_MS = 5000;
const REFRESH_INTERVAL_MS = 300000;

// Runs one start-up step; a failure is reported and does not stop the steps after it.
function attempt(step) {
  try {
    step();
  } catch (err) {
    console.error(err);
  }
}

// The first mission in list order that is active, else the first one.
const startMission = (missions) => missions.find((m) => m.status === 'active') ?? missions[0];

// Fetches the mission list again after news from the service. The new list redraws the cards and
// the panel; the canvas stays unless its mission has left the list, when the new list's start
// mission takes its place. The missions without points are asked for at once. Of answers that
// come back out of order, one older than the list shown is dropped.
function createListRefresh(state, loader) {
  let asked = 0;
  let shown = 0;
  return function refreshList() {
    const ask = ++asked;
    fetchMissions().then(
      (list) => {
        if (ask < shown) return;
        shown = ask;
        state.setMissions(list);
        if (!state.selectedMission()) {
          const start = startMission(list);
          if (start) state.selectMission(start.id);
        }
        loader.retryMissing({ atOnce: true });
      },
      () => {},
    );
  };
}

export async function boot() {
  const state = createPageState();
  const view = new TrajectoryView(document.getElementById('trajectory-canvas'));
  attempt(() => pulseLiveBadge(pageClock()));
  const loader = createTrackLoader(state, fetchTrajectory);
  // Listeners run in this order: a DSN status reaches the drawer, the cards, then the panel.
  showDsnDrawer(state, document);
  bindTrajectoryView(state, view);
  const metTick = showCards(state, document, { onDetails: () => openDetail(document) });
  const redrawActivePanel = showDetailPanel(state, document);
  state.on('selection', loader.onSelection);

  // Subscribed before the first fetches: news sent meanwhile is not lost. It is taken up once
  // the first list shows, so that the cards come first: the latest status is drawn, and a list
  // that came is fetched again.
  let started = false;
  let statusBeforeStart = null;
  let newsBeforeStart = false;
  const refreshList = createListRefresh(state, loader);
  onDsnUpdate((status) => {
    if (started) state.setDsnStatus(status);
    else statusBeforeStart = status;
  });
  onMissionsUpdated(() => {
    if (started) refreshList();
    else newsBeforeStart = true;
  });

  const missions = await fetchMissions().catch(() => []);
  await loader.loadAll(missions);

  state.setMissions(missions);
  // The missions still without points are asked again, 3 s from now and then less and less
  // often, until their points arrive.
  loader.retryMissing();
  const start = startMission(missions);
  if (start) state.selectMission(start.id);
  started = true;
  if (statusBeforeStart) state.setDsnStatus(statusBeforeStart);
  if (newsBeforeStart) refreshList();

  checkForUpdate();

  pageClock().add(metTick);
  setInterval(redrawActivePanel, PANEL_INTERVAL_MS);
  setInterval(loader.refreshSelected, REFRESH_INTERVAL_MS);
}
