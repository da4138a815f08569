// The Deep Space Network drawer: one block per station, one row per dish and target.
import { escapeHtml, formatDataRate, formatDistance, formatDuration, parseTime } from './format.js';

// The status's time of day in UTC, "HH:MM:SS UTC".
export function dsnTimeOfDay(timestamp) {
  return `${new Date(parseTime(timestamp)).toISOString().slice(11, 19)} UTC`;
}

function detailsHtml(row) {
  const items = [];
  if (row.band != null && row.band !== '') items.push(escapeHtml(row.band));
  if (row.downlink_rate_bps != null && row.downlink_rate_bps !== 0) {
    items.push(formatDataRate(row.downlink_rate_bps));
  }
  if (row.signal_power_dbm != null) items.push(`${String(row.signal_power_dbm)} dBm`);
  items.push(formatDistance(row.range_km));
  if (row.rtlt_seconds != null && row.rtlt_seconds !== 0) {
    items.push(`${formatDuration(row.rtlt_seconds)} RTLT`);
  }
  return `<div class="dsn-dish-details">${items.join(' · ')}</div>`;
}

function dishHtml(row) {
  const active = row.target != null;
  const details = active && row.range_km != null && row.range_km > 0 ? detailsHtml(row) : '';
  return (
    `<div class="dsn-dish ${active ? 'active' : 'idle'}"><div class="dsn-dish-main">` +
    `<span class="dsn-dish-name">${escapeHtml(row.dish)}</span>` +
    `<span class="dsn-dish-indicator">${active ? '▲' : '─'}</span>` +
    `<span class="dsn-dish-target">${active ? escapeHtml(row.target) : ''}</span>` +
    `</div>${details}</div>`
  );
}

function stationHtml(station) {
  const activeRows = station.dishes.filter((row) => row.target != null).length;
  const count = activeRows > 0 ? `<span class="dsn-active-count">${activeRows} active</span>` : '';
  return (
    `<div class="dsn-station"><div class="dsn-station-header">` +
    `<span class="dsn-station-name">${escapeHtml(station.name)}</span>${count}</div>` +
    `${station.dishes.map(dishHtml).join('')}</div>`
  );
}

// Draws `status` into the drawer; does nothing when the page lacks it.
export function drawDsnDrawer(doc, status) {
  const stations = doc.getElementById('dsn-stations');
  if (!stations) return;
  doc.getElementById('dsn-title')?.classList.remove('dsn-no-data');
  const stamp = doc.getElementById('dsn-timestamp');
  if (stamp) stamp.textContent = dsnTimeOfDay(status.timestamp);
  stations.innerHTML = status.stations.map(stationHtml).join('');
}
