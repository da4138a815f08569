// The current window.
import { invoke } from './core.js';

class AppWindow {
  constructor(label) {
    this.label = label;
  }

  close() {
    return invoke('plugin:window|close', { label: this.label });
  }
}

export function getCurrentWindow() {
  return new AppWindow('main');
}
