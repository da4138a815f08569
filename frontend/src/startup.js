// Start-up: the state and the views that read it, the missions and their first trajectories,
// the start selection, the retry passes, the two subscriptions, the page clock and the two
// timers. Nothing started here is ever stopped.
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

  const missions = await fetchMissions().catch(() => []);
  await loader.loadAll(missions);

  state.setMissions(missions);
  // The missions still without points are asked again, 3 s from now and then less and less
  // often, until their points arrive.
  loader.retryMissing();
  const start = startMission(missions);
  if (start) state.selectMission(start.id);

  checkForUpdate();
  onDsnUpdate((status) => state.setDsnStatus(status));
  // A new list redraws the cards and the panel; the canvas stays, and the tracks of its missions
  // without points are asked for as at the start.
  onMissionsUpdated(() =>
    fetchMissions().then(
      (list) => {
        state.setMissions(list);
        loader.retryMissing();
      },
      () => {},
    ),
  );

  pageClock().add(metTick);
  setInterval(redrawActivePanel, PANEL_INTERVAL_MS);
  setInterval(loader.refreshSelected, REFRESH_INTERVAL_MS);
}
