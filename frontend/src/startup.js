// Start-up: the missions and their first trajectories, the start selection, the one retry pass,
// the two subscriptions, the two timers and the MET lines on the page's clock. Nothing started
// here is ever stopped.
import { TrajectoryView } from './canvas/trajectory_view.js';
import {
  checkForUpdate,
  fetchMissions,
  fetchTrajectory,
  onDsnUpdate,
  onMissionsUpdated,
} from './api.js';
import { setText } from './dom.js';
import { pageClock } from './frame_clock.js';
import { pulseLiveBadge } from './live_badge.js';
import { formatMet } from './format.js';
import { sameTrack } from './same_track.js';
import {
  page,
  renderDetailPanel,
  renderDsnDrawer,
  renderMissionList,
  selectedMissionId,
  selectMission,
  setDsnStatus,
  setMissions,
  setSelectionHandler,
} from './page_state.js';

const RETRY_DELAY_MS = 3000;
const POLL_DELAY_MS = 1000;
const PANEL_INTERVAL_MS = 5000;
const REFRESH_INTERVAL_MS = 300000;

let view = null;

// Runs one drawing or start-up step; a failure is reported and does not stop the steps after it.
function attempt(step) {
  try {
    step();
  } catch (err) {
    console.error(err);
  }
}

const moonKey = (id) => `${id}-moon`;
const isLunar = (mission) => mission.mission_type === 'crewed_lunar';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const findMission = (id) => page.missions.find((m) => m.id === id);

function store(key, points) {
  if (points.length > 0) page.cache.set(key, points);
}

// The Moon track of a crewed lunar mission, stored when non-empty; a failure counts as empty.
async function loadMoon(mission) {
  if (!isLunar(mission)) return [];
  const moon = await fetchTrajectory(moonKey(mission.id)).catch(() => []);
  store(moonKey(mission.id), moon);
  return moon;
}

// The mission's own track and, when it has points, its Moon track. Rejects when the own fetch fails.
async function loadTrack(mission) {
  const points = await fetchTrajectory(mission.id);
  store(mission.id, points);
  const moon = points.length > 0 ? await loadMoon(mission) : [];
  return { points, moon };
}

// The cached track for `key` when `points` holds the same records, else `points`.
function heldIfSame(key, points) {
  const held = page.cache.get(key);
  return held && sameTrack(held, points) ? held : points;
}

function cachedMoon(id) {
  return page.cache.get(moonKey(id)) ?? [];
}

// Shows new points only while their mission is still the selected one: an answer that comes
// back after another card was picked stays in the cache and off the screen.
function showIfSelected(mission, points, moon) {
  if (selectedMissionId() !== mission.id) return;
  attempt(() => view.setData(mission, points, moon));
  attempt(() => renderDetailPanel(mission, points));
}

async function pollUntilPoints(mission) {
  while (selectedMissionId() === mission.id) {
    let track;
    try {
      track = await loadTrack(mission);
    } catch {
      return;
    }
    if (track.points.length > 0) {
      showIfSelected(mission, track.points, track.moon);
      return;
    }
    await sleep(POLL_DELAY_MS);
  }
}

function onSelection(id) {
  const mission = findMission(id);
  if (!mission) return;
  const points = page.cache.get(id);
  if (points) {
    attempt(() => view.setData(mission, points, cachedMoon(id)));
    attempt(() => renderDetailPanel(mission, points));
    return;
  }
  attempt(() => view.setMissionLoading(mission));
  attempt(() => renderDetailPanel(mission, []));
  pollUntilPoints(mission);
}

async function retryPass(missions) {
  for (const mission of missions) {
    let track;
    try {
      track = await loadTrack(mission);
    } catch {
      continue;
    }
    if (track.points.length === 0) continue;
    attempt(renderMissionList);
    showIfSelected(mission, track.points, cachedMoon(mission.id));
  }
}

function selectedActiveMission() {
  const mission = findMission(selectedMissionId());
  return mission && mission.status === 'active' ? mission : null;
}

let metLines = null;

// Each active mission's card has one MET line, in list order.
function updateMetLines() {
  metLines ??= document.getElementsByClassName('card-met');
  const missions = page.missions;
  for (let m = 0, i = 0; m < missions.length && i < metLines.length; m++) {
    if (missions[m].status === 'active') setText(metLines[i++], formatMet(missions[m].launch_date));
  }
}

// The MET lines move on at the clock's tick after each whole second, with the canvas.
let metSecond = NaN;
function metTick(now) {
  const second = Math.floor(now / 1000);
  if (second === metSecond) return;
  metSecond = second;
  updateMetLines();
}

function redrawPanelFor(mission) {
  if (mission) renderDetailPanel(mission, page.cache.get(mission.id) ?? []);
}

function redrawActivePanel() {
  redrawPanelFor(selectedActiveMission());
}

// The panel shows the selected mission, whatever its status, with the latest DSN contacts.
function onDsnStatus(status) {
  attempt(() => renderDsnDrawer(status));
  attempt(() => setDsnStatus(status));
  attempt(() => redrawPanelFor(findMission(selectedMissionId())));
}

async function refreshSelectedTrajectory() {
  const mission = selectedActiveMission();
  if (!mission) return;
  let points;
  try {
    points = await fetchTrajectory(mission.id);
  } catch {
    return;
  }
  if (points.length === 0) return;
  points = heldIfSame(mission.id, points);
  store(mission.id, points);
  let moon = [];
  if (isLunar(mission)) {
    // Here a failed Moon request keeps the cached track.
    moon = await fetchTrajectory(moonKey(mission.id)).catch(() => cachedMoon(mission.id));
    moon = heldIfSame(moonKey(mission.id), moon);
    store(moonKey(mission.id), moon);
  }
  showIfSelected(mission, points, moon);
}

async function onMissionsSignal() {
  let missions;
  try {
    missions = await fetchMissions();
  } catch {
    return;
  }
  attempt(() => setMissions(missions, page.cache));
  attempt(() => redrawPanelFor(findMission(selectedMissionId())));
}

export async function boot() {
  view = new TrajectoryView(document.getElementById('trajectory-canvas'));
  attempt(() => pulseLiveBadge(pageClock()));
  setSelectionHandler(onSelection);

  page.missions = await fetchMissions().catch(() => []);
  const missions = page.missions;
  await Promise.all(missions.map((m) => loadTrack(m).catch(() => {})));

  const start = missions.find((m) => m.status === 'active') ?? missions[0];
  const retry = missions.filter((m) => !page.cache.has(m.id));
  if (retry.length > 0) setTimeout(() => retryPass(retry), RETRY_DELAY_MS);
  if (start) attempt(() => selectMission(start.id));
  attempt(() => setMissions(missions, page.cache));

  checkForUpdate();
  onDsnUpdate(onDsnStatus);
  onMissionsUpdated(onMissionsSignal);

  pageClock().add(metTick);
  setInterval(redrawActivePanel, PANEL_INTERVAL_MS);
  setInterval(refreshSelectedTrajectory, REFRESH_INTERVAL_MS);
}
