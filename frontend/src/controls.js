// The title, the About overlay's Close button, the DSN header, and the About version line.
import { hideAbout, toggleAbout } from './about_overlay.js';
import { appVersion } from './api.js';
import { isPressKey } from './press_keys.js';

// A collapsed drawer is inert: nothing in it takes the focus, nor reaches assistive technology.
// A focus inside it when it closes goes to the header.
function toggleDrawer() {
  const drawer = document.getElementById('dsn-drawer');
  if (!drawer) return;
  const header = document.getElementById('dsn-toggle');
  const collapsed = drawer.classList.toggle('collapsed');
  if (collapsed && drawer.contains(document.activeElement)) header?.focus();
  drawer.inert = collapsed;
  header?.setAttribute('aria-expanded', String(!collapsed));
}

function fillVersion(line) {
  appVersion().then(
    (version) => {
      line.textContent = `v${version}`;
    },
    () => {
      line.textContent = 'dev';
    },
  );
}

export function wireControls() {
  document.getElementById('about-close')?.addEventListener('click', hideAbout);
  document.getElementById('app-title')?.addEventListener('click', toggleAbout);
  const header = document.getElementById('dsn-toggle');
  header?.addEventListener('click', toggleDrawer);
  header?.addEventListener('keydown', (e) => {
    if (!isPressKey(e)) return;
    e.preventDefault();
    toggleDrawer();
  });
  const line = document.getElementById('about-version');
  if (line) fillVersion(line);
}
