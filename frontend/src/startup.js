// Start-up: the state and the views that read it, the missions and their first trajectories,
// the start selection, the one retry pass, the two subscriptions, the page clock and the two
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

const RETRY_DELAY_MS = 3000;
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

  const retry = missions.filter((m) => !state.hasTrack(m.id));
  if (retry.length > 0) setTimeout(() => loader.retry(retry), RETRY_DELAY_MS);
  state.setMissions(missions);
  const start = startMission(missions);
  if (start) state.selectMission(start.id);

  checkForUpdate();
  onDsnUpdate((status) => state.setDsnStatus(status));
  // A new list redraws the cards and the panel; the trajectories and the canvas stay.
  onMissionsUpdated(() =>
    fetchMissions().then(
      (list) => state.setMissions(list),
      () => {},
    ),
  );

  pageClock().add(metTick);
  setInterval(redrawActivePanel, PANEL_INTERVAL_MS);
  setInterval(loader.refreshSelected, REFRESH_INTERVAL_MS);
}
