// The page's window. Loaded on demand, so it carries its own call into the bridge.
class Window {
  constructor(label) {
    this.label = label;
  }

  close() {
    return window.__VANTOREL_INTERNALS__.invoke('plugin:window|close', {});
  }
}

export function getCurrentWindow() {
  return new Window('main');
}
