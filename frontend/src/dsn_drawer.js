// The Deep Space Network drawer: one block per station, one row per dish and target, updated in
// place. Its texts are cut to a length no real name reaches, and it draws at most DSN_LINES_MAX
// lines (station headers and rows), with a note counting the rest.
import { createPiece, element, setChildren, setClass, setText, syncList, updatePiece } from './dom.js';
import { DSN_LINES_MAX, showRest } from './list_limit.js';
import {
  displayText,
  dsnTimeOfDay,
  formatDataRate,
  formatDistance,
  formatDuration,
  isFiniteNumber,
  plainDecimal,
} from './format.js';

const present = (v) => isFiniteNumber(v) && v !== 0;

// The details line's values, in order; a value that is missing is left out.
export function dishDetails(row) {
  const items = [];
  if (row.band != null && row.band !== '') items.push(displayText(row.band));
  if (present(row.downlink_rate_bps)) items.push(formatDataRate(row.downlink_rate_bps));
  if (isFiniteNumber(row.signal_power_dbm)) items.push(`${plainDecimal(row.signal_power_dbm)} dBm`);
  items.push(formatDistance(row.range_km));
  if (present(row.rtlt_seconds)) items.push(`${formatDuration(row.rtlt_seconds)} RTLT`);
  return items;
}

const createDetail = (doc) => createPiece(doc, 'dsn-dish-value');
const updateDetail = (piece, text) => updatePiece(piece, text, ' · ');

function createDish(doc) {
  const root = element(doc, 'div', 'dsn-dish');
  const main = element(doc, 'div', 'dsn-dish-main');
  const name = element(doc, 'span', 'dsn-dish-name');
  const indicator = element(doc, 'span', 'dsn-dish-indicator');
  const target = element(doc, 'span', 'dsn-dish-target');
  main.append(name, indicator, target);
  root.append(main);
  return { root, main, name, indicator, target, details: element(doc, 'div', 'dsn-dish-details') };
}

function updateDish(dish, row) {
  const active = row.target != null;
  setClass(dish.root, active ? 'dsn-dish active' : 'dsn-dish idle');
  setText(dish.name, displayText(row.dish));
  setText(dish.indicator, active ? '▲' : '─');
  setText(dish.target, active ? displayText(row.target) : '');
  const hasDetails = active && isFiniteNumber(row.range_km) && row.range_km > 0;
  if (hasDetails) syncList(dish.details, dishDetails(row), createDetail, updateDetail);
  setChildren(dish.root, hasDetails ? [dish.main, dish.details] : [dish.main]);
}

function createStation(doc) {
  const root = element(doc, 'div', 'dsn-station');
  const header = element(doc, 'div', 'dsn-station-header');
  const name = element(doc, 'span', 'dsn-station-name');
  header.append(name);
  root.append(header);
  return { root, header, name, count: element(doc, 'span', 'dsn-active-count') };
}

function updateStation(station, { record, rows }) {
  setText(station.name, displayText(record.name));
  let active = 0;
  for (const row of record.dishes) if (row.target != null) active += 1;
  if (active > 0) setText(station.count, `${active} active`);
  setChildren(station.header, active > 0 ? [station.name, station.count] : [station.name]);
  syncList(station.root, rows, createDish, updateDish, station.header);
  showRest(station.root, record.dishes.length - rows.length, 'rows');
}

// The stations to draw, each with the rows to draw of it, within DSN_LINES_MAX lines.
function linesToDraw(stations) {
  const shown = [];
  let left = DSN_LINES_MAX;
  for (const record of stations) {
    if (left === 0) break;
    const rows = record.dishes.length < left ? record.dishes : record.dishes.slice(0, left - 1);
    left -= 1 + rows.length;
    shown.push({ record, rows });
  }
  return shown;
}

// Draws `status` into the drawer; does nothing when the page lacks it.
function drawDsnDrawer(doc, status) {
  const stations = doc.getElementById('dsn-stations');
  if (!stations) return;
  doc.getElementById('dsn-title')?.classList.remove('dsn-no-data');
  const stamp = doc.getElementById('dsn-timestamp');
  if (stamp) setText(stamp, dsnTimeOfDay(status.timestamp));
  const shown = linesToDraw(status.stations);
  syncList(stations, shown, createStation, updateStation);
  showRest(stations, status.stations.length - shown.length, 'stations');
}

// The open drawer's scrolling area is a tab stop while it holds more than it shows, so that the
// browser's scrolling keys (arrows, Page Up and Down, Home, End) reach it without a mouse. It is
// checked whenever the drawer opens or closes and whenever it or its content changes size; a
// drawer that holds the focus stays a stop until the focus leaves it.
function watchScrolling(doc) {
  const drawer = doc.getElementById('dsn-drawer');
  const stations = doc.getElementById('dsn-stations');
  const Observer = doc.defaultView?.ResizeObserver;
  const Mutations = doc.defaultView?.MutationObserver;
  if (!drawer || !stations || !Observer || !Mutations) return;
  const sync = () => {
    const scrolls = !drawer.classList.contains('collapsed') && drawer.scrollHeight > drawer.clientHeight;
    if (scrolls) drawer.tabIndex = 0;
    else if (doc.activeElement !== drawer) drawer.removeAttribute('tabindex');
  };
  const observer = new Observer(sync);
  observer.observe(drawer);
  observer.observe(stations);
  // Closed and opened again within one frame, it keeps its size and no resize is seen.
  new Mutations(sync).observe(drawer, { attributes: true, attributeFilter: ['class'] });
  drawer.addEventListener('blur', sync);
}

// Draws each new DSN status of `state` into the drawer.
export function showDsnDrawer(state, doc) {
  watchScrolling(doc);
  state.on('dsn', () => drawDsnDrawer(doc, state.dsnStatus()));
}
