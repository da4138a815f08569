// The sliding detail panel of one mission, updated in place from the page state, and its crew
// toggle. Opening and closing it belongs to detail_visibility.js.
import { element, setAttr, setChildren, setClass, setColor, setText, syncList } from './dom.js';
import {
  accelMagnitude,
  formatDistance,
  formatMet,
  formatSpeed,
  isFiniteNumber,
  statusColor,
  statusLabel,
} from './format.js';
import { dsnContactsFor, frameWord, pointAtNow, pointDistance, positionText } from './mission_facts.js';
import {
  createContact,
  createCrewCard,
  createMilestone,
  createStat,
  updateContact,
  updateCrewCard,
  updateMilestone,
  updateStat,
} from './detail_parts.js';
import { isPressKey } from './press_keys.js';
import { DSN_LINES_MAX, showRest } from './list_limit.js';

// Only web addresses become links: the address comes from a possibly remote mission list.
export function isWebAddress(text) {
  if (typeof text !== 'string' || text === '') return false;
  try {
    const { protocol } = new URL(text);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

function section(doc, label) {
  const root = element(doc, 'div', 'detail-section');
  const title = element(doc, 'div', 'detail-label', label);
  root.append(title);
  return { root, title };
}

function createPanel(panel) {
  const doc = panel.ownerDocument;
  const handle = element(doc, 'div', 'detail-handle');
  handle.id = 'detail-handle';
  handle.append(element(doc, 'div', 'detail-handle-bar'));
  const header = element(doc, 'div', 'detail-header');
  const back = element(doc, 'button', 'detail-back', '←');
  back.id = 'detail-back-btn';
  const name = element(doc, 'h2', 'detail-name');
  const status = element(doc, 'span', 'detail-status');
  header.append(back, name, status);

  const overview = section(doc, 'Overview');
  const desc = element(doc, 'p', 'detail-desc');
  const link = element(doc, 'a', 'detail-link', 'Mission Info →');
  link.target = '_blank';
  link.rel = 'noopener noreferrer';

  const state = section(doc, 'Current State');
  const stats = element(doc, 'div', 'stats-grid');
  const empty = element(doc, 'p', 'detail-empty', 'Trajectory data unavailable for this mission.');

  const contacts = section(doc, 'DSN Contacts');
  const crew = section(doc, 'Crew ');
  setClass(crew.title, 'detail-label crew-toggle');
  crew.title.dataset.toggle = 'crew-list';
  crew.title.setAttribute('role', 'button');
  crew.title.tabIndex = 0;
  crew.title.setAttribute('aria-controls', 'crew-list');
  crew.title.setAttribute('aria-expanded', 'false');
  const arrow = element(doc, 'span', 'toggle-arrow', '▶');
  crew.title.append(arrow);
  const crewGrid = element(doc, 'div', 'crew-grid collapsed');
  crewGrid.id = 'crew-list';
  crew.root.append(crewGrid);

  const timeline = section(doc, 'Timeline');
  const items = element(doc, 'div', 'timeline');
  timeline.root.append(items);

  return {
    missionId: undefined,
    handle,
    header,
    name,
    status,
    overview,
    desc,
    link,
    state,
    stats,
    empty,
    contacts,
    crew,
    arrow,
    crewGrid,
    timeline,
    items,
  };
}

function stateCells(mission, point) {
  const cells = [
    [`Distance (${frameWord(mission)})`, formatDistance(pointDistance(point))],
    ['Velocity', formatSpeed(point.speed_km_s)],
  ];
  const a = point.acceleration_km_s2;
  if (isFiniteNumber(a)) cells.push([a >= 0 ? 'Accel' : 'Decel', accelMagnitude(a)]);
  if (mission.status === 'active') cells.push(['MET', formatMet(mission.launch_date)]);
  cells.push(['Position', positionText(point)]);
  return cells;
}

function updatePanel(panel, parts, mission, points, dsnStatus) {
  // An opened crew list stays open while the panel keeps showing the same mission.
  const another = parts.missionId !== mission.id;
  if (another) {
    parts.missionId = mission.id;
    setClass(parts.crewGrid, 'crew-grid collapsed');
    setClass(parts.arrow, 'toggle-arrow');
    setAttr(parts.crew.title, 'aria-expanded', 'false');
  }
  setText(parts.name, String(mission.name));
  setText(parts.status, statusLabel(mission.status));
  setColor(parts.status, statusColor(mission.status));

  setText(parts.desc, String(mission.description));
  const hasLink = isWebAddress(mission.info_url);
  if (hasLink) setAttr(parts.link, 'href', mission.info_url);
  setChildren(parts.overview.root, hasLink ? [parts.overview.title, parts.desc, parts.link] : [parts.overview.title, parts.desc]);

  const point = points.length ? pointAtNow(points) : null;
  if (point) syncList(parts.stats, stateCells(mission, point), createStat, updateStat);
  setChildren(parts.state.root, [parts.state.title, point ? parts.stats : parts.empty]);

  const shown = [parts.handle, parts.header, parts.overview.root, parts.state.root];
  const contacts = dsnContactsFor(mission.dsn_target_name, dsnStatus);
  if (contacts.length) {
    // As in the drawer, a status of thousands of contacts draws its first lines and counts the rest.
    const rows = contacts.length > DSN_LINES_MAX ? contacts.slice(0, DSN_LINES_MAX - 1) : contacts;
    syncList(parts.contacts.root, rows, createContact, updateContact, parts.contacts.title);
    showRest(parts.contacts.root, contacts.length - rows.length, 'contacts');
    shown.push(parts.contacts.root);
  }
  if (mission.crew.length) {
    syncList(parts.crewGrid, mission.crew, createCrewCard, updateCrewCard);
    shown.push(parts.crew.root);
  }
  if (mission.milestones.length) {
    const launchDate = mission.launch_date;
    syncList(parts.items, mission.milestones, createMilestone, (item, m) => updateMilestone(item, m, launchDate));
    shown.push(parts.timeline.root);
  }
  setChildren(panel, shown);
  // Another mission is shown from its top; the same one stays where the user scrolled. Set
  // outright: WebKitGTK keeps a scroll position past the end of a content that got shorter.
  if (another) panel.scrollTop = 0;
}

function toggleCrew(toggle) {
  const list = toggle.ownerDocument.getElementById(toggle.dataset.toggle);
  if (list) toggle.setAttribute('aria-expanded', String(!list.classList.toggle('collapsed')));
  toggle.querySelector('.toggle-arrow')?.classList.toggle('open');
}

// Clicks and keys on the crew toggle reach the panel once, whatever its content is now.
function listen(panel) {
  panel.addEventListener('click', (e) => {
    const toggle = e.target.closest('.crew-toggle');
    if (toggle) toggleCrew(toggle);
  });
  panel.addEventListener('keydown', (e) => {
    if (!isPressKey(e) || !e.target.classList.contains('crew-toggle')) return;
    e.preventDefault();
    toggleCrew(e.target);
  });
}

const panels = new WeakMap();

// Brings the panel's content up to date; whether the panel is open stays as it was.
function drawDetailPanel(panel, mission, points, dsnStatus) {
  let parts = panels.get(panel);
  if (!parts) {
    parts = createPanel(panel);
    panels.set(panel, parts);
    listen(panel);
  }
  updatePanel(panel, parts, mission, points, dsnStatus);
}

// Draws the selected mission into `detail-panel`: at each selection, with new points for it,
// and with a new mission list or DSN status. Returns `redrawActive()`, which redraws it when
// the selected mission is active.
export function showDetailPanel(state, doc) {
  const draw = (mission, points) => {
    const panel = doc.getElementById('detail-panel');
    if (panel) drawDetailPanel(panel, mission, points, state.dsnStatus());
  };
  const drawSelected = () => {
    const mission = state.selectedMission();
    if (mission) draw(mission, state.track(mission.id) ?? []);
  };
  state.on('selection', drawSelected);
  state.on('missions', drawSelected);
  state.on('dsn', drawSelected);
  state.on('track', ({ mission, points }) => draw(mission, points));
  return function redrawActive() {
    if (state.selectedMission()?.status === 'active') drawSelected();
  };
}
