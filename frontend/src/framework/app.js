// Application information. Loaded on demand, so it carries its own call into the bridge.
export function getVersion() {
  return window.__VANTOREL_INTERNALS__.invoke('plugin:app|version', {});
}
