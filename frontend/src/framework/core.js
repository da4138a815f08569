// Commands of the native side, through the bridge the framework installs before the page runs.
export function invoke(cmd, args = {}) {
  return window.__VANTOREL_INTERNALS__.invoke(cmd, args);
}

export function transformCallback(callback, once = false) {
  return window.__VANTOREL_INTERNALS__.transformCallback(callback, once);
}

export function unregisterCallback(id) {
  window.__VANTOREL_INTERNALS__.unregisterCallback(id);
}
