// The page's road to the native side: the shell's commands and events, or HTTP and a WebSocket
// on the page's own origin when the page runs in an ordinary browser; and the window and the
// application's version, from framework modules loaded on demand.
import { invoke } from './framework/core.js';
import { listen } from './framework/event.js';
import { dsnStreamUrl, openDsnStream } from './dsn_stream.js';
import { runVersionCheck } from './version_check.js';

export function isDesktopShell() {
  return '__VANTOREL_INTERNALS__' in window;
}

async function getJson(path, failure) {
  const reply = await fetch(path);
  if (!reply.ok) throw new Error(failure);
  return reply.json();
}

export function fetchMissions() {
  if (isDesktopShell()) return invoke('get_missions');
  return getJson('/api/missions', 'Failed to fetch missions');
}

export function fetchTrajectory(id) {
  if (isDesktopShell()) return invoke('get_trajectory', { missionId: id });
  return getJson(`/api/missions/${encodeURIComponent(id)}/trajectory`, `Trajectory for ${id} not found`);
}

// Subscriptions last as long as the page; a failed one is not reported.
export function onMissionsUpdated(callback) {
  if (!isDesktopShell()) return;
  listen('missions:updated', () => callback()).catch(() => {});
}

export function onDsnUpdate(callback) {
  if (!isDesktopShell()) {
    openDsnStream(dsnStreamUrl(window.location), callback);
    return;
  }
  listen('dsn:update', (event) => callback(event.payload)).catch(() => {});
}

export function checkForUpdate() {
  if (!isDesktopShell()) return;
  let storage;
  try {
    storage = window.localStorage;
  } catch {
    return;
  }
  runVersionCheck({ storage, now: Date.now(), invoke }).catch(() => {});
}

// Closes the current window, which ends the application; a failure is ignored.
export function closeWindow() {
  import('./framework/window.js')
    .then(({ getCurrentWindow }) => getCurrentWindow().close())
    .catch(() => {});
}

// The application's version text; rejects outside the shell.
export function appVersion() {
  return import('./framework/app.js').then(({ getVersion }) => getVersion());
}
