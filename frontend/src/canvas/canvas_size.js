// The canvas's size in device pixels: its layout size times the device pixel ratio, the one
// place the ratio is read.
export const devicePixelRatio = () => window.devicePixelRatio || 1;

// The device-pixel size the canvas's layout box asks for, as [width, height].
export function layoutPixelSize(canvas) {
  const rect = canvas.getBoundingClientRect();
  const dpr = devicePixelRatio();
  return [Math.floor(rect.width * dpr), Math.floor(rect.height * dpr)];
}

// Gives the canvas that size, which clears it; with `onlyChanged`, only when the size differs.
// True when the canvas was sized.
export function sizeCanvas(canvas, onlyChanged = false) {
  const [w, h] = layoutPixelSize(canvas);
  if (onlyChanged && w === canvas.width && h === canvas.height) return false;
  canvas.width = w;
  canvas.height = h;
  return true;
}
