// Opening and closing the detail panel, with the focus. A closed panel is inert: out of the tab
// order and hidden from assistive technology. An open one takes the focus, and on wide windows,
// where it covers the whole sidebar, the sidebar is inert while it is open. When the panel
// closes around the focus, the focus goes back to the details button that opened it.

// The narrow layout of style.css, where the panel covers only a part of the sidebar.
const NARROW = '(max-width: 768px)';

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

export function showDetail(panel) {
  watchLayout(panel);
  // An opened panel shows its mission from the top.
  panel.scrollTop = 0;
  panel.classList.add('visible');
  panel.inert = false;
  syncCovered(panel);
  // Not scrolled into view: the panel is still sliding in.
  panel.ownerDocument.getElementById('detail-back-btn')?.focus({ preventScroll: true });
}

export function hideDetail(panel) {
  const doc = panel.ownerDocument;
  const hadFocus = panel.contains(doc.activeElement);
  panel.classList.remove('visible');
  panel.inert = true;
  syncCovered(panel);
  if (hadFocus) detailOpener(doc)?.focus();
}
