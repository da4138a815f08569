// Opening and closing the detail panel: the details button opens it with a history entry; its
// back button, its handle (a click or a swipe to the right), Escape and a step back through
// history close it. A closed panel is inert: out of the tab order and hidden from assistive
// technology. An open one takes the focus, and on wide windows, where it covers the whole
// sidebar, the sidebar is inert while it is open. When the panel closes around the focus, the
// focus goes back to the details button that opened it.

// The narrow layout of style.css, where the panel covers only a part of the sidebar.
const NARROW = '(max-width: 768px)';
const SWIPE_CLOSE_PX = 40;

let watchedLayout = false;

function sidebarOf(panel) {
  return panel.ownerDocument.getElementById('sidebar');
}

function syncCovered(panel) {
  const sidebar = sidebarOf(panel);
  if (!sidebar) return;
  const wide = !panel.ownerDocument.defaultView.matchMedia(NARROW).matches;
  sidebar.inert = wide && panel.classList.contains('visible');
}

// The window can change between the layouts while the panel is open.
function watchLayout(panel) {
  if (watchedLayout) return;
  watchedLayout = true;
  panel.ownerDocument.defaultView.matchMedia(NARROW).addEventListener('change', () => syncCovered(panel));
}

export function detailOpener(doc) {
  return doc.querySelector('.mission-card.selected .card-details-btn');
}

function showDetail(panel) {
  watchLayout(panel);
  // An opened panel shows its mission from the top.
  panel.scrollTop = 0;
  panel.classList.add('visible');
  panel.inert = false;
  syncCovered(panel);
  // Not scrolled into view: the panel is still sliding in.
  panel.ownerDocument.getElementById('detail-back-btn')?.focus({ preventScroll: true });
}

function hideDetail(panel) {
  const doc = panel.ownerDocument;
  const hadFocus = panel.contains(doc.activeElement);
  panel.classList.remove('visible');
  panel.inert = true;
  syncCovered(panel);
  if (hadFocus) detailOpener(doc)?.focus();
}

const panelOf = (doc) => doc.getElementById('detail-panel');

export function openDetail(doc = document) {
  const panel = panelOf(doc);
  if (panel) showDetail(panel);
  // Going back through this entry closes the panel again.
  doc.defaultView.history.pushState(null, '');
}

// Closes the panel when it is open; returns whether it was. Closing other than by going back
// leaves the history entry in place.
export function closeDetail(doc = document) {
  const panel = panelOf(doc);
  if (!panel?.classList.contains('visible')) return false;
  hideDetail(panel);
  return true;
}

function listenPanel(panel) {
  const close = () => hideDetail(panel);
  let startX = 0;
  panel.addEventListener('click', (e) => {
    if (e.target.closest('#detail-back-btn')) {
      e.preventDefault();
      e.stopPropagation();
      close();
    } else if (e.target.closest('#detail-handle')) {
      close();
    }
  });
  panel.addEventListener('touchstart', (e) => {
    if (e.target.closest('#detail-handle')) startX = e.touches[0].clientX;
  });
  panel.addEventListener('touchend', (e) => {
    if (!e.target.closest('#detail-handle')) return;
    if (e.changedTouches[0].clientX - startX > SWIPE_CLOSE_PX) close();
  });
}

// The back button, the handle and the history; the content is drawn by detail_panel.js.
export function listenDetail(doc = document) {
  const panel = panelOf(doc);
  if (panel) listenPanel(panel);
  doc.defaultView.addEventListener('popstate', () => closeDetail(doc));
}
