// Helpers of the trajectory view's tests: a view on a fake canvas, frames drawn at a time,
// and what the log shows of the craft, the bodies and the paths.
import { TrajectoryView } from '../../src/canvas/trajectory_view.js';
import { PALETTE } from '../../src/canvas/palette.js';
import { craftGlow } from '../../src/canvas/scene_draw.js';
import { FakeCanvas, atTime, circles, devicePoint, installDom, mission } from './canvas_support.js';

export const T0 = Date.UTC(2026, 3, 1);
export const MIN = 60000;
export const close = (a, b, eps = 1e-6) => Math.abs(a - b) < eps;
// The craft and the Moon are drawn on a grid of 1/32 device pixel.
export const onGrid = (a, b) => close(a, b, 1 / 64 + 1e-9) && Number.isInteger(a * 32);
export const onMoonGrid = onGrid;
// The first tick after t at which the craft's glow steps.
export const nextGlowStep = (t) => {
  let u = t + 100;
  while (craftGlow(u) === craftGlow(t)) u += 100;
  return u;
};

// A view on a canvas of w by h device pixels, its log emptied after construction.
export function makeView({ w = 1000, h = 600, dpr = 1, elements } = {}) {
  const dom = installDom({ dpr, elements });
  const canvas = new FakeCanvas(w / dpr, h / dpr);
  const view = new TrajectoryView(canvas, dom.clock);
  const log = canvas.ctx.log;
  const clear = () => { log.length = 0; };
  return { view, canvas, log, clear, dom };
}

// Shows the mission at time now and returns the log of the whole frame drawn at once, without
// the kept layers (the page test shows both give one picture).
export function show(env, m, points, moonPoints, now) {
  atTime(now, () => env.view.setData(m, points, moonPoints));
  return redraw(env, now);
}

export function redraw(env, now) {
  env.clear();
  atTime(now, () => env.view.drawWhole());
  return [...env.log];
}

export const spacecraft = (log) => circles(log, 'fill', PALETTE.spacecraft);
export const body = (log, colour) => circles(log, 'fill', colour);
export const pathOps = (entry) => entry.path.map(([, x, y]) => devicePoint(entry.state.transform, x, y));

export const lunar = (fields = {}) => mission({ mission_type: 'crewed_lunar', reference_frame: 'earth_centered', ...fields });
