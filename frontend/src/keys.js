// Keyboard and history: Ctrl+w closes the window, F1 toggles About, Escape closes the detail
// panel or else About, and a step back through history closes the panel.
import { hideAbout, toggleAbout } from './about_overlay.js';
import { closeDetail, isDetailVisible } from './page_state.js';

function closeWindow() {
  import('./framework/window.js')
    .then(({ getCurrentWindow }) => getCurrentWindow().close())
    .catch(() => {});
}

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
  if (e.key === 'Escape') {
    if (isDetailVisible()) closeDetail();
    else hideAbout();
  }
}

export function installKeyHandlers() {
  document.addEventListener('keydown', onKeyDown);
  window.addEventListener('popstate', () => {
    if (isDetailVisible()) closeDetail();
  });
}
