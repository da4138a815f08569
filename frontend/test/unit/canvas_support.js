// Test doubles for the trajectory view: a 2-D context that records every call with its
// arguments and the drawing state it ran under, a Path2D that records its segments, and just
// enough of a canvas, window, document and page clock to construct the view in node.

import { FrameClock } from '../../src/frame_clock.js';

const STATE_KEYS = ['fillStyle', 'strokeStyle', 'lineWidth', 'font', 'textAlign', 'textBaseline',
  'globalAlpha', 'shadowBlur', 'shadowColor'];

export class RecordingPath2D {
  constructor() { this.ops = []; }
  moveTo(x, y) { this.ops.push(['moveTo', x, y]); }
  lineTo(x, y) { this.ops.push(['lineTo', x, y]); }
  arc(...a) { this.ops.push(['arc', ...a]); }
  closePath() { this.ops.push(['closePath']); }
}

function initialState() {
  return {
    fillStyle: '#000000', strokeStyle: '#000000', lineWidth: 1, font: '10px sans-serif',
    textAlign: 'start', textBaseline: 'alphabetic', globalAlpha: 1, shadowBlur: 0,
    shadowColor: 'rgba(0, 0, 0, 0)', lineDash: [], transform: [1, 0, 0, 1, 0, 0],
  };
}

const fontPx = (font) => Number(/([\d.]+)px/.exec(font)[1]);

// log entries: { op, args, state, path? } for calls, { op: 'set', prop, value } for assignments.
export function recordingContext() {
  const log = [];
  let state = initialState();
  const stack = [];
  let path = [];
  const snapshot = () => ({ ...state, lineDash: [...state.lineDash], transform: [...state.transform] });
  const methods = {
    save() { stack.push(snapshot()); },
    restore() { if (stack.length) state = stack.pop(); },
    translate(x, y) {
      const [a, b, c, d, e, f] = state.transform;
      state.transform = [a, b, c, d, e + a * x + c * y, f + b * x + d * y];
    },
    scale(sx, sy) {
      const [a, b, c, d, e, f] = state.transform;
      state.transform = [a * sx, b * sx, c * sy, d * sy, e, f];
    },
    setTransform(a, b, c, d, e, f) { state.transform = [a, b, c, d, e, f]; },
    setLineDash(d) { state.lineDash = [...d]; },
    beginPath() { path = []; },
    moveTo(x, y) { path.push(['moveTo', x, y]); },
    lineTo(x, y) { path.push(['lineTo', x, y]); },
    arc(...a) { path.push(['arc', ...a]); },
    rect(...a) { path.push(['rect', ...a]); },
    closePath() { path.push(['closePath']); },
    createRadialGradient(...args) {
      const gradient = { args, stops: [], addColorStop(at, colour) { gradient.stops.push([at, colour]); } };
      return gradient;
    },
    measureText(text) { return { width: text.length * fontPx(state.font) * 0.6 }; },
  };
  const ctx = new Proxy({}, {
    get(_, prop) {
      if (prop === 'log') return log;
      if (STATE_KEYS.includes(prop)) return state[prop];
      return (...args) => {
        const entry = { op: prop, args, state: snapshot() };
        if (prop === 'fill' || prop === 'stroke') {
          entry.path = args[0] instanceof RecordingPath2D ? args[0].ops : path;
        }
        log.push(entry);
        return methods[prop] ? methods[prop](...args) : undefined;
      };
    },
    set(_, prop, value) {
      log.push({ op: 'set', prop, value });
      state[prop] = value;
      return true;
    },
  });
  return ctx;
}

class Target {
  constructor() { this.listeners = {}; }
  addEventListener(type, fn, opts) { (this.listeners[type] ||= []).push({ fn, opts }); }
  dispatch(type, event = {}) {
    const e = { preventDefault() { e.defaultPrevented = true; }, defaultPrevented: false, ...event };
    for (const { fn } of this.listeners[type] || []) fn(e);
    return e;
  }
}

export class FakeCanvas extends Target {
  constructor(cssWidth, cssHeight, left = 0, top = 0) {
    super();
    this.rect = { left, top, width: cssWidth, height: cssHeight };
    this.width = 300;
    this.height = 150;
    this.style = {};
    this.ctx = recordingContext();
  }
  getContext(kind) { return kind === '2d' ? this.ctx : null; }
  getBoundingClientRect() { return { ...this.rect }; }
}

// Puts a fake window and document in the globals; returns them with a page clock run by hand.
export function installDom({ dpr = 1, elements = {} } = {}) {
  const win = new Target();
  win.devicePixelRatio = dpr;
  // Media queries asked for, newest last; a test fires "change" on one.
  const queries = [];
  win.matchMedia = (media) => {
    const query = new Target();
    query.media = media;
    queries.push(query);
    return query;
  };
  let nextId = 1;
  // The page clock's timers, run by `tick`.
  const timers = new Map();
  const clock = new FrameClock({
    setTimeout: (fn, ms) => { timers.set(nextId, fn); return nextId++; },
    clearTimeout: (id) => timers.delete(id),
    now: () => Date.now(),
    hidden: () => false,
    onShown: () => {},
  });
  globalThis.window = win;
  const layers = [];
  globalThis.document = {
    getElementById: (id) => elements[id] || null,
    // Canvases the view keeps its layers in.
    createElement: (tag) => {
      const canvas = new FakeCanvas(0, 0);
      canvas.tag = tag;
      layers.push(canvas);
      return canvas;
    },
  };
  globalThis.Path2D = RecordingPath2D;
  // One tick of the clock at time t: its timer.
  const tick = (t) => atTime(t, () => {
    const fns = [...timers.values()];
    timers.clear();
    for (const fn of fns) fn(t);
  });
  return { window: win, elements, layers, queries, clock, tick };
}

// Runs fn with Date.now() fixed at t (ms).
export function atTime(t, fn) {
  const real = Date.now;
  Date.now = () => t;
  try { return fn(); } finally { Date.now = real; }
}

export function devicePoint(transform, x, y) {
  const [a, b, c, d, e, f] = transform;
  return [a * x + c * y + e, b * x + d * y + f];
}

// Filled or stroked circles drawn in the given colour, as { x, y, r } in device pixels.
export function circles(log, op, colour) {
  const style = op === 'fill' ? 'fillStyle' : 'strokeStyle';
  return log.filter((e) => e.op === op && e.state[style] === colour && e.path.length === 1 && e.path[0][0] === 'arc')
    .map((e) => {
      const [, x, y, r] = e.path[0];
      const [dx, dy] = devicePoint(e.state.transform, x, y);
      return { x: dx, y: dy, r: r * e.state.transform[0], state: e.state };
    });
}

// Texts drawn, at their device place; `scale` is the transform's scale they were drawn under.
export const texts = (log) => log.filter((e) => e.op === 'fillText').map((e) => {
  const [x, y] = devicePoint(e.state.transform, e.args[1], e.args[2]);
  return { text: e.args[0], x, y, scale: e.state.transform[0], state: e.state };
});

export const strokes = (log, colour) => log.filter((e) => e.op === 'stroke' && e.state.strokeStyle === colour);

// Seconds since the epoch as an RFC 3339 text.
export const iso = (ms) => new Date(ms).toISOString().replace('.000Z', 'Z');

// A track of samples every stepMs from t0, positions from fn(i).
export function track(t0, stepMs, n, fn, extra = {}) {
  return Array.from({ length: n }, (_, i) => ({
    mission_id: 'm', timestamp: iso(t0 + i * stepMs), ...fn(i),
    vx: 0, vy: 0, vz: 0, distance_earth_km: 0, distance_target_km: null,
    speed_km_s: 1, acceleration_km_s2: null, ...extra,
  }));
}

export function mission(fields = {}) {
  return {
    id: 'm', name: 'Test Mission', status: 'cruise', mission_type: 'heliocentric',
    reference_frame: 'sun_centered', launch_date: '2020-01-01T00:00:00Z', milestones: [], ...fields,
  };
}
