// Wheel, mouse and touch input of the trajectory view. Handlers only change the view's
// transform and drag state; the frame loop shows the change at its next frame.
import { devicePixelRatio as dpr } from './canvas_size.js';

export const WHEEL_STEP = 1.15;

// The zooms at which the view still computes: every size and place the canvas is given stays
// a finite, non-zero single-precision number (the canvas keeps them so), for scenes up to 10^4
// device pixels across. A step that would leave this range is not taken.
export const ZOOM_MIN = 1e-30;
export const ZOOM_MAX = 1e30;

// Zoom by k about the canvas point (px, py), device pixels: that point keeps its scene point.
// Returns whether the step was taken.
export function zoomAbout(view, k, px, py) {
  const zoom = view.zoom * k;
  const panX = px - (px - view.panX) * k;
  const panY = py - (py - view.panY) * k;
  if (!(zoom >= ZOOM_MIN && zoom <= ZOOM_MAX) || !Number.isFinite(panX) || !Number.isFinite(panY)) return false;
  view.panX = panX;
  view.panY = panY;
  view.zoom = zoom;
  return true;
}

// Client (CSS pixel) position to canvas device pixels.
function canvasPoint(canvas, clientX, clientY) {
  const rect = canvas.getBoundingClientRect();
  const r = dpr();
  return [(clientX - rect.left) * r, (clientY - rect.top) * r];
}

function startDrag(view, clientX, clientY) {
  view.isDragging = true;
  view.dragStartX = clientX;
  view.dragStartY = clientY;
  view.panStartX = view.panX;
  view.panStartY = view.panY;
}

function dragTo(view, clientX, clientY) {
  const r = dpr();
  view.panX = view.panStartX + (clientX - view.dragStartX) * r;
  view.panY = view.panStartY + (clientY - view.dragStartY) * r;
}

const distance = (a, b) => Math.hypot(b.clientX - a.clientX, b.clientY - a.clientY);

export function onWheel(view, e) {
  e.preventDefault();
  const k = e.deltaY < 0 ? WHEEL_STEP : 1 / WHEEL_STEP;
  const [px, py] = canvasPoint(view.canvas, e.clientX, e.clientY);
  zoomAbout(view, k, px, py);
}

export function onTouchStart(view, e) {
  e.preventDefault();
  const t = e.touches;
  if (t.length === 1) {
    startDrag(view, t[0].clientX, t[0].clientY);
  } else if (t.length === 2) {
    view.isDragging = false;
    view.lastPinchDist = distance(t[0], t[1]);
  }
}

export function onTouchMove(view, e) {
  e.preventDefault();
  const t = e.touches;
  if (t.length === 1) {
    if (view.isDragging) dragTo(view, t[0].clientX, t[0].clientY);
  } else if (t.length === 2) {
    const d = distance(t[0], t[1]);
    if (view.lastPinchDist > 0) {
      const [px, py] = canvasPoint(view.canvas, (t[0].clientX + t[1].clientX) / 2, (t[0].clientY + t[1].clientY) / 2);
      zoomAbout(view, d / view.lastPinchDist, px, py);
    }
    view.lastPinchDist = d;
  }
}

// A cancelled touch (the system took the gesture) ends it as if every finger were lifted.
export function onTouchCancel(view) {
  view.isDragging = false;
  view.lastPinchDist = 0;
}

export function onTouchEnd(view, e) {
  const t = e.touches;
  if (t.length === 0) {
    onTouchCancel(view);
  } else if (t.length === 1) {
    // One finger of a pinch lifted: go on as a drag from the other, without a jump.
    view.lastPinchDist = 0;
    startDrag(view, t[0].clientX, t[0].clientY);
  }
}

// Calls `changed` whenever the device pixel ratio changes, through a resolution query for the
// present ratio, asked anew after each change.
export function watchPixelRatio(changed) {
  if (typeof window.matchMedia !== 'function') return;
  const listen = () => {
    const query = window.matchMedia(`(resolution: ${dpr()}dppx)`);
    query.addEventListener('change', () => {
      listen();
      changed();
    }, { once: true });
  };
  listen();
}

export function attachInput(view) {
  const canvas = view.canvas;
  window.addEventListener('resize', () => view.resize());
  canvas.addEventListener('wheel', (e) => onWheel(view, e), { passive: false });
  canvas.addEventListener('mousedown', (e) => {
    startDrag(view, e.clientX, e.clientY);
    canvas.style.cursor = 'grabbing';
  });
  window.addEventListener('mousemove', (e) => {
    if (view.isDragging) dragTo(view, e.clientX, e.clientY);
  });
  window.addEventListener('mouseup', () => {
    if (!view.isDragging) return;
    view.isDragging = false;
    canvas.style.cursor = 'grab';
  });
  canvas.addEventListener('touchstart', (e) => onTouchStart(view, e), { passive: false });
  canvas.addEventListener('touchmove', (e) => onTouchMove(view, e), { passive: false });
  canvas.addEventListener('touchend', (e) => onTouchEnd(view, e));
  canvas.addEventListener('touchcancel', () => onTouchCancel(view));
  canvas.addEventListener('dblclick', () => view.resetView());
  const reset = document.getElementById('reset-view');
  if (reset) reset.addEventListener('click', () => view.resetView());
  // A change of the device pixel ratio alone (the window moved to a screen of another scale)
  // sizes the canvas as a window resize does.
  watchPixelRatio(() => view.resize());
  canvas.style.cursor = 'grab';
}
