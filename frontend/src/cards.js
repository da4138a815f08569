// The mission cards of the sidebar, updated in place from the page state, their clicks, and
// their MET lines, which move on every second.
import { element, setAttr, setChildren, setClass, setColor, setText, syncList } from './dom.js';
import {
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
} from './mission_facts.js';
import { createNameLine, updateNameLine } from './milestone_line.js';
import { isPressKey } from './press_keys.js';

// A card is a container of two controls: its body, which takes the focus and selects the
// mission, and, on the selected card, the details button beside it (a button inside a button
// would reach assistive technology as one).
function createCard(doc) {
  const root = element(doc, 'div', 'mission-card');
  const body = element(doc, 'div', 'card-body');
  body.setAttribute('role', 'button');
  body.tabIndex = 0;
  const header = element(doc, 'div', 'card-header');
  const name = element(doc, 'span', 'name');
  const status = element(doc, 'span', 'status');
  header.append(name, status);
  const destination = element(doc, 'div', 'card-destination');
  body.append(header, destination);
  root.append(body);
  return {
    root,
    body,
    header,
    name,
    status,
    destination,
    metrics: element(doc, 'div', 'card-metrics'),
    distance: element(doc, 'span'),
    speed: element(doc, 'span'),
    accel: element(doc, 'span'),
    met: element(doc, 'div', 'card-met'),
    dsn: element(doc, 'div', 'card-dsn'),
    next: createNameLine(doc, 'card-milestone', ' '),
    details: element(doc, 'button', 'card-details-btn', 'Details ▶'),
  };
}

function updateMetrics(card, mission, points) {
  const p = pointAtNow(points);
  setText(card.distance, `${formatDistance(pointDistance(p))} from ${frameWord(mission)}`);
  setText(card.speed, formatSpeed(p.speed_km_s));
  const a = p.acceleration_km_s2;
  const hasAccel = isFiniteNumber(a);
  if (hasAccel) {
    setClass(card.accel, a >= 0 ? 'accel-positive' : 'accel-negative');
    setText(card.accel, `${a >= 0 ? 'accel' : 'decel'}: ${accelMagnitude(a)}`);
  }
  setChildren(card.metrics, hasAccel ? [card.distance, card.speed, card.accel] : [card.distance, card.speed]);
}

function dsnText(contacts) {
  const [first] = contacts;
  let text = `DSN: ${displayText(first.station)} ${displayText(first.dish)}`;
  if (contacts.length > 1) text += ` +${contacts.length - 1}`;
  if (isFiniteNumber(first.rtlt) && first.rtlt !== 0) text += ` · ${formatDuration(first.rtlt)} RTLT`;
  return text;
}

function nextMilestone(mission) {
  return mission.milestones.find((m) => effectiveMilestoneStatus(m, mission.launch_date) === 'upcoming');
}

function updateCard(card, mission, { tracks, dsnStatus, selectedId }) {
  const selected = mission.id === selectedId;
  setClass(card.root, selected ? 'mission-card selected' : 'mission-card');
  setAttr(card.root, 'data-id', String(mission.id));
  if (selected) setAttr(card.body, 'aria-current', 'true');
  else card.body.removeAttribute('aria-current');
  setText(card.name, String(mission.name));
  setText(card.status, statusLabel(mission.status));
  setColor(card.status, statusColor(mission.status));
  setText(card.destination, String(mission.destination));

  const shown = [card.header, card.destination];
  const points = tracks(mission.id);
  if (points) {
    updateMetrics(card, mission, points);
    shown.push(card.metrics);
  }
  if (mission.status === 'active') {
    setText(card.met, formatMet(mission.launch_date));
    shown.push(card.met);
  }
  const contacts = dsnContactsFor(mission.dsn_target_name, dsnStatus);
  if (contacts.length) {
    setText(card.dsn, dsnText(contacts));
    shown.push(card.dsn);
  }
  const next = nextMilestone(mission);
  if (next) {
    updateNameLine(card.next, `Next: ${next.name}`, formatCountdown(mission.launch_date, next.met_seconds, next.date));
    shown.push(card.next.root);
  }
  setChildren(card.body, shown);
  setChildren(card.root, selected ? [card.body, card.details] : [card.body]);
}

const handlers = new WeakMap();

// Scrolls `list` so that the whole of `card` shows, its focus ring included: the engine brings
// only the focused body into view, which leaves the ring and the rest of the card below it
// under the list's edge.
function showWhole(list, card) {
  const s = getComputedStyle(card);
  const ring = s.outlineStyle === 'none' ? 0 : parseFloat(s.outlineOffset) + parseFloat(s.outlineWidth);
  const box = list.getBoundingClientRect();
  const top = box.top + list.clientTop;
  const bottom = top + list.clientHeight;
  const r = card.getBoundingClientRect();
  // Whole pixels, rounded away from the edge: the scroll position takes no fractions.
  if (r.top - ring < top) list.scrollTop -= Math.ceil(top - (r.top - ring));
  else if (r.bottom + ring > bottom) list.scrollTop += Math.ceil(r.bottom + ring - bottom);
}

// Clicks and keys reach the card list once, whatever its cards are now: a card selects its
// mission, by a click or by Enter or Space on its body; a details button opens the panel
// without counting as a click on its card. A card reached by keyboard shows whole.
function listen(container) {
  container.addEventListener('click', (e) => {
    const card = e.target.closest('.mission-card');
    if (!card || !container.contains(card) || card.dataset.id == null) return;
    const { onSelect, onDetails } = handlers.get(container);
    if (e.target.closest('.card-details-btn')) onDetails();
    else onSelect(card.dataset.id);
  });
  container.addEventListener('focusin', (e) => {
    if (e.target.classList.contains('card-body') && e.target.matches(':focus-visible')) {
      showWhole(container, e.target.parentElement);
    }
  });
  container.addEventListener('keydown', (e) => {
    if (!isPressKey(e) || !e.target.classList.contains('card-body')) return;
    const card = e.target.parentElement;
    if (!container.contains(card) || card.dataset.id == null) return;
    e.preventDefault();
    handlers.get(container).onSelect(card.dataset.id);
  });
}

// Brings the cards in `container` up to date with `shown` ({ missions, tracks(id), dsnStatus,
// selectedId }). `onSelect(id)` runs for a card click, `onDetails()` for a details button. A
// mission whose card cannot be drawn keeps what it showed and does not stop the others.
// Returns the MET lines drawn, each with its mission's launch date, and the cards by mission id.
function drawCards(container, shown, { onSelect, onDetails }) {
  if (!handlers.has(container)) listen(container);
  handlers.set(container, { onSelect, onDetails });
  const metLines = [];
  const byId = new Map();
  syncList(container, shown.missions, createCard, (card, mission) => {
    byId.set(mission.id, card);
    try {
      updateCard(card, mission, shown);
      if (mission.status === 'active') metLines.push([card.met, mission.launch_date]);
    } catch (err) {
      console.error(err);
    }
  });
  return { metLines, byId };
}

// Draws the cards of `state` into `mission-list` whenever what they show changes; points stored
// for a mission redraw its card alone. A card click selects its mission; `onDetails()` opens the
// panel. Returns `metTick(now)` for the page's clock.
export function showCards(state, doc, { onDetails }) {
  let metLines = [];
  let byId = new Map();
  const onSelect = (id) => state.selectMission(id);
  const shown = () => ({
    missions: state.missions(),
    tracks: state.track,
    dsnStatus: state.dsnStatus(),
    selectedId: state.selectedId(),
  });
  const draw = () => {
    const list = doc.getElementById('mission-list');
    if (!list) return;
    ({ metLines, byId } = drawCards(list, shown(), { onSelect, onDetails }));
  };
  // The card of the mission whose points arrived: it keeps its place and its MET line.
  const drawOne = (id) => {
    const card = byId.get(id);
    const mission = state.findMission(id);
    if (!card || !mission || !card.root.isConnected) return;
    try {
      updateCard(card, mission, shown());
    } catch (err) {
      console.error(err);
    }
  };
  state.on('missions', draw);
  state.on('selection', draw);
  state.on('tracks', drawOne);
  state.on('dsn', () => {
    if (state.missions().length > 0) draw();
  });

  // The MET lines move on at the clock's tick after each whole second, with the canvas.
  let metSecond = NaN;
  return function metTick(now) {
    const second = Math.floor(now / 1000);
    if (second === metSecond) return;
    metSecond = second;
    for (const [line, launchDate] of metLines) setText(line, formatMet(launchDate));
  };
}
