// The About overlay. While it shows, the page behind it is inert, the focus is on its Close
// button and Tab stays inside it; when it hides, the focus goes back where it was.
import { detailOpener } from './detail_visibility.js';

let returnTo = null;

function overlay() {
  return document.getElementById('about-overlay');
}

// The header stays out of it: the title lies over the overlay and closes it.
function pageBehind() {
  return document.querySelector('#app > main');
}

function canFocus(el) {
  return el.isConnected && !el.closest('[inert]') && el.getClientRects().length > 0;
}

function stopsIn(root) {
  return [...root.querySelectorAll('a[href], button, [tabindex]')].filter((el) => el.tabIndex >= 0 && canFocus(el));
}

function keepTabInside(e) {
  if (e.key !== 'Tab') return;
  const stops = stopsIn(overlay());
  const [first, last] = [stops[0], stops[stops.length - 1]];
  const at = document.activeElement;
  if (!first) {
    e.preventDefault();
  } else if (!overlay().contains(at) || at === (e.shiftKey ? first : last)) {
    e.preventDefault();
    (e.shiftKey ? last : first).focus();
  }
}

export function isAboutShown() {
  const o = overlay();
  return o != null && !o.classList.contains('hidden');
}

export function showAbout() {
  const o = overlay();
  if (!o || isAboutShown()) return;
  const at = document.activeElement;
  returnTo = at && at !== document.body ? at : null;
  o.classList.remove('hidden');
  const behind = pageBehind();
  if (behind) behind.inert = true;
  document.addEventListener('keydown', keepTabInside);
  document.getElementById('about-close')?.focus();
}

export function hideAbout() {
  const o = overlay();
  if (!o || !isAboutShown()) return;
  const hadFocus = o.contains(document.activeElement);
  o.classList.add('hidden');
  const behind = pageBehind();
  if (behind) behind.inert = false;
  document.removeEventListener('keydown', keepTabInside);
  let target = returnTo;
  returnTo = null;
  // The panel that held the focus closed meanwhile: its opener takes it.
  if (target?.closest('#detail-panel') && !target.closest('#detail-panel').classList.contains('visible')) {
    target = detailOpener(document);
  }
  if (target && canFocus(target)) target.focus();
  else if (hadFocus) document.activeElement.blur();
}

export function toggleAbout() {
  if (isAboutShown()) hideAbout();
  else showAbout();
}
