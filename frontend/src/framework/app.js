// Application information. Loaded on demand, so it makes its own call into the bridge.
export function getVersion() {
  return window.__VANTOREL_INTERNALS__.invoke('plugin:app|version', {});
}
