// The state of one frame of the trajectory view, made anew at each tick: canvas size, device
// ratio, zoom and pan, the scene, the now index, the craft's glow and the places of the craft
// and the Moon; and the keys that tell what changed. Every cache of the drawing compares one of
// these keys:
// - `viewKey` moves on with the scene (data, size, device ratio) or the zoom or pan;
// - `layerKey` with the view or the now index (the travelled part of the path);
// - `craftKey` with the view, the craft's place or its glow; `moonKey` with the view or the
//   Moon's place.
import { interpolateAt, meanMoonAngle, MOON_ORBIT_KM } from './geometry.js';
import { hasPosition, nowIndex } from '../track_points.js';
import { craftGlow } from './craft_pulse.js';

// On the canvas the craft and the Moon stand on a grid of 1/32 device pixel, so they are drawn
// again only when they have moved by that much (seconds apart at zoom 1). This gives the scene
// coordinate whose place on the canvas is the grid point nearest to that of `s`.
// A place too far off the canvas for the grid stays as it is.
export const GRID = 32;
export function onGrid(pan, zoom, s) {
  const g = (Math.round((pan + zoom * s) * GRID) / GRID - pan) / zoom;
  return Number.isFinite(g) ? g : s;
}

// Equal, NaN equal to NaN.
const same = (a, b) => a === b || (a !== a && b !== b);

export class FrameState {
  W = 0;
  H = 0;
  dpr = 1;
  zoom = 1;
  panX = 0;
  panY = 0;
  kind = 'generic';
  mode = 'sun_centered';
  scene = null;
  m = 0;
  glow = 0;
  craftX = NaN;
  craftY = NaN;
  moonX = NaN;
  moonY = NaN;
  // The box a drawing is limited to (null: the canvas).
  area = null;
  // The view's kept font texts and glow shades.
  fonts;
  shades;
  viewKey = 0;
  layerKey = 0;
  craftKey = 0;
  moonKey = 0;
  // The index of the sample shown as current.
  current = 0;
  #seen = { scene: null, zoom: NaN, panX: NaN, panY: NaN, m: -1, glow: NaN, cx: NaN, cy: NaN, mx: NaN, my: NaN };
  // The craft's and the Moon's places at now, each in its own object, reused.
  #at = { point: { x: 0, y: 0, z: 0 }, index: 0 };
  #moonAt = { point: { x: 0, y: 0, z: 0 }, index: 0 };

  constructor(fonts, shades) {
    this.fonts = fonts;
    this.shades = shades;
  }

  // The frame for `scene` (laid out for W, H and dpr) under the view's zoom and pan at time
  // now (ms). A scene without a frame (a generic track on its centre) places nothing and keeps
  // the current index.
  set(scene, view, now) {
    this.W = scene.W;
    this.H = scene.H;
    this.dpr = scene.dpr;
    this.zoom = view.zoom;
    this.panX = view.panX;
    this.panY = view.panY;
    this.kind = scene.kind;
    this.mode = scene.mode;
    this.scene = scene;
    this.craftX = NaN;
    this.craftY = NaN;
    this.moonX = NaN;
    this.moonY = NaN;
    this.glow = craftGlow(now);
    this.m = 0;
    if (scene.frame) this.#place(scene, now);
    this.#updateKeys();
    return this;
  }

  #place(scene, now) {
    const { points, frame } = scene;
    this.m = nowIndex(points, now);
    if (scene.kind === 'cislunar') {
      const at = interpolateAt(points, now, this.#at);
      this.craftX = onGrid(this.panX, this.zoom, frame.sx(at.point));
      this.craftY = onGrid(this.panY, this.zoom, frame.sy(at.point));
      this.#placeMoon(scene, now);
      this.current = at.index;
    } else {
      const p = points[this.m];
      if (hasPosition(p)) {
        this.craftX = onGrid(this.panX, this.zoom, frame.sx(p));
        this.craftY = onGrid(this.panY, this.zoom, frame.sy(p));
      }
      this.current = this.m;
    }
  }

  // On its track at now, or at its mean angle on the circle of its orbit without one.
  #placeMoon(scene, now) {
    const { frame, moonPoints } = scene;
    let x;
    let y;
    if (moonPoints.length > 0) {
      const at = interpolateAt(moonPoints, now, this.#moonAt);
      x = frame.sx(at.point);
      y = frame.sy(at.point);
    } else {
      const theta = meanMoonAngle(now);
      x = frame.cx + Math.cos(theta) * MOON_ORBIT_KM * frame.s;
      y = frame.cy - Math.sin(theta) * MOON_ORBIT_KM * frame.s;
    }
    this.moonX = onGrid(this.panX, this.zoom, x);
    this.moonY = onGrid(this.panY, this.zoom, y);
  }

  #updateKeys() {
    const s = this.#seen;
    const view = s.scene !== this.scene || s.zoom !== this.zoom || s.panX !== this.panX || s.panY !== this.panY;
    if (view) {
      s.scene = this.scene;
      s.zoom = this.zoom;
      s.panX = this.panX;
      s.panY = this.panY;
      this.viewKey++;
    }
    if (view || s.m !== this.m) {
      s.m = this.m;
      this.layerKey++;
    }
    if (view || s.glow !== this.glow || !same(s.cx, this.craftX) || !same(s.cy, this.craftY)) {
      s.glow = this.glow;
      s.cx = this.craftX;
      s.cy = this.craftY;
      this.craftKey++;
    }
    if (view || !same(s.mx, this.moonX) || !same(s.my, this.moonY)) {
      s.mx = this.moonX;
      s.my = this.moonY;
      this.moonKey++;
    }
  }
}
