// The once-a-day version check; its time survives page loads in local storage.
export const LAST_CHECKED_KEY = 'vnq_update_last_checked';
export const CHECK_INTERVAL_MS = 86400000;

// The time is stored before the call, so a call that fails or never answers still counts.
// The answer itself is not acted upon.
export async function runVersionCheck({ storage, now, invoke }) {
  const last = parseInt(storage.getItem(LAST_CHECKED_KEY) ?? '0', 10);
  // A stored text that is not a number never passes this test.
  if (now - last < CHECK_INTERVAL_MS) return;
  storage.setItem(LAST_CHECKED_KEY, String(now));
  try {
    await invoke('fetch_latest_version');
  } catch {
    // The check reports nothing.
  }
}
