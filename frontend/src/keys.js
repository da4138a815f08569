// Keyboard: Ctrl+w closes the window, F1 toggles About, Escape closes the detail panel or else
// About.
import { hideAbout, toggleAbout } from './about_overlay.js';
import { closeWindow } from './api.js';
import { closeDetail } from './detail_visibility.js';

function onKeyDown(e) {
  // Exactly lower-case "w": Ctrl with Shift or Caps Lock gives "W" and does nothing.
  if (e.ctrlKey && e.key === 'w') {
    e.preventDefault();
    closeWindow();
  }
  if (e.key === 'F1') {
    e.preventDefault();
    toggleAbout();
  }
  if (e.key === 'Escape' && !closeDetail()) hideAbout();
}

export function installKeyHandlers() {
  document.addEventListener('keydown', onKeyDown);
}
