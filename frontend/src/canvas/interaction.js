// Wheel, mouse and touch input of the trajectory view. Handlers only change the view's
// transform and drag state; the frame loop shows the change at its next frame.

export const WHEEL_STEP = 1.15;

const dpr = () => window.devicePixelRatio || 1;

// Zoom by k about the canvas point (px, py), device pixels: that point keeps its scene point.
export function zoomAbout(view, k, px, py) {
  view.panX = px - (px - view.panX) * k;
  view.panY = py - (py - view.panY) * k;
  view.zoom *= k;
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

export function onTouchEnd(view, e) {
  const t = e.touches;
  if (t.length === 0) {
    view.isDragging = false;
    view.lastPinchDist = 0;
  } else if (t.length === 1) {
    // One finger of a pinch lifted: go on as a drag from the other, without a jump.
    view.lastPinchDist = 0;
    startDrag(view, t[0].clientX, t[0].clientY);
  }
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
  canvas.addEventListener('dblclick', () => view.resetView());
  const reset = document.getElementById('reset-view');
  if (reset) reset.addEventListener('click', () => view.resetView());
  canvas.style.cursor = 'grab';
}
