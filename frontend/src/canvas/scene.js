// The layout of a mission's track (and Moon track) for one canvas size and device ratio, and
// what is measured and built for it once: the milestones' places and their labels', the width
// of the body labels, the paths under the last view. A new scene is made when any of these
// inputs changes; the view keeps one.
import { cislunarFrame, genericFrame } from './geometry.js';
import { TrackShape } from './paths.js';
import { milestonePlaces } from './markers.js';
import { placeLabels } from './labels.js';
import { MARK, TEXT } from './sizes.js';

export const viewKind = (type) => (type === 'crewed_lunar' ? 'cislunar' : 'generic');
const genericMode = (type) => (type === 'lagrange' ? 'earth_centered' : 'sun_centered');

// A path and the key of the frame it was built for.
const keptPath = () => ({ key: NaN, path: null });

export class Scene {
  constructor(mission, points, moonPoints, W, H, dpr) {
    const type = mission.mission_type;
    const kind = viewKind(type);
    const frame = kind === 'cislunar' ? cislunarFrame(points, W, H) : genericFrame(points, W, H);
    const toScene = frame && ((p) => [frame.sx(p), frame.sy(p)]);
    this.mission = mission;
    this.points = points;
    this.moonPoints = moonPoints;
    this.W = W;
    this.H = H;
    this.dpr = dpr;
    this.kind = kind;
    this.mode = genericMode(type);
    this.frame = frame;
    this.track = frame && new TrackShape(points, toScene);
    this.moon = frame && kind === 'cislunar' && moonPoints.length > 0 ? new TrackShape(moonPoints, toScene) : null;
    this.places = frame ? milestonePlaces(mission, points, frame.toScreen) : [];
    this.paths = { whole: keptPath(), travelled: keptPath(), moon: keptPath() };
    this.marks = null;
    // Measured widths of the body labels, by label.
    this.labelWidths = new Map();
  }

  // Whether the scene is the layout of these inputs.
  isFor(mission, points, moonPoints, W, H, dpr) {
    return this.mission === mission && this.points === points && this.moonPoints === moonPoints &&
      this.W === W && this.H === H && this.dpr === dpr && this.kind === viewKind(mission.mission_type);
  }

  // Milestone places and their labels' places, in scene pixels, measured on first use.
  marksFor(ctx, fonts) {
    if (this.marks === null) {
      const { dpr } = this;
      const F = MARK.font * dpr;
      const h = MARK.half * dpr;
      const c = MARK.clearance * dpr;
      ctx.font = fonts.get(F);
      const labels = this.places.map(({ name, px, py }) => ({
        lx: px + h + c, b0: py + TEXT.middle * F, w: ctx.measureText(name).width,
      }));
      const spots = placeLabels(labels, F, F + MARK.lineGap * dpr, c);
      this.marks = this.places.map((p, i) => ({ ...p, ...labels[i], ...spots[i] }));
    }
    return this.marks;
  }

  // The width of a body label in the context's present font, measured once.
  labelWidth(ctx, label) {
    let width = this.labelWidths.get(label);
    if (width === undefined) {
      width = ctx.measureText(label).width;
      this.labelWidths.set(label, width);
    }
    return width;
  }
}
