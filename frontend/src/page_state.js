// The page's one state (missions, trajectory cache, selection, latest DSN status) and the
// redraws that read it.
import { drawCards } from './cards.js';
import { drawDetailPanel } from './detail_panel.js';
import { drawDsnDrawer } from './dsn_drawer.js';
import { hideDetail, showDetail } from './detail_visibility.js';

// The trajectory cache maps a mission id (or "{id}-moon") to a non-empty list of points.
export const page = {
  missions: [],
  cache: new Map(),
  selectedId: null,
  dsnStatus: null,
};

let selectionHandler = null;

export function setSelectionHandler(handler) {
  selectionHandler = handler;
}

export function selectedMissionId() {
  return page.selectedId;
}

export function selectMission(id) {
  page.selectedId = id;
  if (selectionHandler) selectionHandler(id);
}

export function setMissions(list, cache) {
  page.missions = list;
  page.cache = cache;
  renderMissionList();
}

export function setDsnStatus(status) {
  page.dsnStatus = status;
  if (page.missions.length > 0) renderMissionList();
}

function openDetail() {
  const panel = document.getElementById('detail-panel');
  if (panel) showDetail(panel);
  // Going back through this entry closes the panel again.
  history.pushState(null, '');
}

export function renderMissionList() {
  const list = document.getElementById('mission-list');
  if (!list) return;
  drawCards(list, page, {
    onSelect: (id) => {
      selectMission(id);
      renderMissionList();
    },
    onDetails: openDetail,
  });
}

export function renderDsnDrawer(status) {
  drawDsnDrawer(document, status);
}

export function renderDetailPanel(mission, points) {
  const panel = document.getElementById('detail-panel');
  if (panel) drawDetailPanel(panel, mission, points, page.dsnStatus);
}

export function isDetailVisible() {
  return document.getElementById('detail-panel')?.classList.contains('visible') ?? false;
}

export function closeDetail() {
  const panel = document.getElementById('detail-panel');
  if (panel) hideDetail(panel);
}
