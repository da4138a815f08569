// The current window. Loaded on demand, so it makes its own call into the bridge.
class AppWindow {
  constructor(label) {
    this.label = label;
  }

  close() {
    return window.__VANTOREL_INTERNALS__.invoke('plugin:window|close', {});
  }
}

export function getCurrentWindow() {
  return new AppWindow('main');
}
