// The sliding detail panel of one mission, updated in place, and its back button, handle and
// crew toggle.
import {
  createPiece, element, setAttr, setChildren, setClass, setColor, setText, syncList, updatePiece,
} from './dom.js';
import {
  MISSING,
  accelMagnitude,
  displayText,
  formatCountdown,
  formatDistance,
  formatDuration,
  formatMet,
  formatSpeed,
  isFiniteNumber,
  statusColor,
  statusLabel,
} from './format.js';
import {
  dsnContactsFor,
  effectiveMilestoneStatus,
  frameWord,
  pointAtNow,
  pointDistance,
  positionText,
} from './mission_facts.js';
import { createNameLine, updateNameLine } from './milestone_line.js';
import { hideDetail } from './detail_visibility.js';
import { isPressKey } from './press_keys.js';
import { DSN_LINES_MAX, showRest } from './list_limit.js';

const SWIPE_CLOSE_PX = 40;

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

function createStat(doc) {
  const root = element(doc, 'div', 'stat');
  const label = element(doc, 'div', 'stat-label');
  const value = element(doc, 'div', 'stat-value');
  root.append(label, value);
  return { root, label, value };
}

// A value breaks only after the commas of a list of numbers, never between a number and its
// unit.
const createValuePart = (doc) => createPiece(doc, 'stat-part');
const updateValuePart = (piece, text) => updatePiece(piece, text, ', ');

function updateStat(cell, [label, value]) {
  setText(cell.label, label);
  syncList(cell.value, value.split(', '), createValuePart, updateValuePart);
}

function createContact(doc) {
  const root = element(doc, 'div', 'dsn-detail-row');
  const dish = element(doc, 'span', 'dsn-detail-dish');
  const station = element(doc, 'span');
  const rtlt = element(doc, 'span');
  root.append(dish, station, rtlt);
  return { root, dish, station, rtlt };
}

function updateContact(row, contact) {
  setText(row.dish, displayText(contact.dish));
  setText(row.station, displayText(contact.station));
  const rtlt = contact.rtlt;
  setText(row.rtlt, isFiniteNumber(rtlt) && rtlt !== 0 ? formatDuration(rtlt) : MISSING);
}

function createCrewCard(doc) {
  const root = element(doc, 'div', 'crew-card');
  const parts = {
    root,
    name: element(doc, 'div', 'crew-name'),
    role: element(doc, 'div', 'crew-role'),
    agency: element(doc, 'div', 'crew-agency'),
    bio: element(doc, 'div', 'crew-bio'),
  };
  root.append(parts.name, parts.role, parts.agency, parts.bio);
  return parts;
}

function updateCrewCard(card, member) {
  setText(card.name, String(member.name));
  setText(card.role, String(member.role));
  setText(card.agency, `${member.agency} · ${member.nationality}`);
  setText(card.bio, String(member.bio));
}

const TIMELINE_LOOK = {
  completed: ['timeline-item milestone-completed', '●'],
  in_progress: ['timeline-item milestone-active', '◉'],
};
const UPCOMING_LOOK = ['timeline-item milestone-upcoming', '○'];

function createMilestone(doc) {
  const root = element(doc, 'div', 'timeline-item');
  const icon = element(doc, 'span', 'timeline-icon');
  const content = element(doc, 'div', 'timeline-content');
  const name = createNameLine(doc, 'timeline-name');
  const desc = element(doc, 'div', 'timeline-desc');
  content.append(name.root, desc);
  root.append(icon, content);
  return { root, icon, name, desc };
}

function updateMilestone(item, m, launchDate) {
  const status = effectiveMilestoneStatus(m, launchDate);
  const [cls, icon] = TIMELINE_LOOK[status] ?? UPCOMING_LOOK;
  setClass(item.root, cls);
  setText(item.icon, icon);
  const countdown = status === 'upcoming' ? formatCountdown(launchDate, m.met_seconds, m.date) : null;
  updateNameLine(item.name, String(m.name), countdown);
  setText(item.desc, String(m.description));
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

// Clicks, keys and touches reach the panel once, whatever its content is now.
function listen(panel) {
  const close = () => hideDetail(panel);
  let startX = 0;
  panel.addEventListener('click', (e) => {
    if (e.target.closest('#detail-back-btn')) {
      e.preventDefault();
      e.stopPropagation();
      close();
    } else if (e.target.closest('#detail-handle')) {
      close();
    } else {
      const toggle = e.target.closest('.crew-toggle');
      if (toggle) toggleCrew(toggle);
    }
  });
  panel.addEventListener('keydown', (e) => {
    if (!isPressKey(e) || !e.target.classList.contains('crew-toggle')) return;
    e.preventDefault();
    toggleCrew(e.target);
  });
  panel.addEventListener('touchstart', (e) => {
    if (e.target.closest('#detail-handle')) startX = e.touches[0].clientX;
  });
  panel.addEventListener('touchend', (e) => {
    if (!e.target.closest('#detail-handle')) return;
    if (e.changedTouches[0].clientX - startX > SWIPE_CLOSE_PX) close();
  });
}

const panels = new WeakMap();

// Brings the panel's content up to date; whether the panel is open stays as it was.
export function drawDetailPanel(panel, mission, points, dsnStatus) {
  let parts = panels.get(panel);
  if (!parts) {
    parts = createPanel(panel);
    panels.set(panel, parts);
    listen(panel);
  }
  updatePanel(panel, parts, mission, points, dsnStatus);
}
