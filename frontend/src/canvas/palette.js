// Colours and type of the trajectory canvas.

export const PALETTE = Object.freeze({
  earth: '#38bdf8',
  moon: '#94a3b8',
  sun: '#fbbf24',
  pathDim: 'rgba(56, 189, 248, 0.15)',
  pathTraveled: 'rgba(56, 189, 248, 0.8)',
  spacecraft: '#4ade80',
  spacecraftGlow: 'rgba(74, 222, 128, 0.4)',
  label: '#64748b',
  labelBright: '#94a3b8',
  orbitRef: 'rgba(100, 116, 139, 0.2)',
  milestone: '#f59e0b',
  milestoneLabel: '#fbbf24',
});

export const STAR_COLOUR = '#ffffff';

// The canvas font of the given size in device pixels.
export const fontText = (px, bold = false) => `${bold ? 'bold ' : ''}${px}px "JetBrains Mono", monospace`;

// Font texts by size, kept so that frames that set the same fonts make no new strings; each
// view has its own.
export class Fonts {
  #fonts = new Map();

  get(px, bold = false) {
    const key = bold ? -px : px;
    let font = this.#fonts.get(key);
    if (font === undefined) {
      font = fontText(px, bold);
      if (this.#fonts.size > 64) this.#fonts.clear();
      this.#fonts.set(key, font);
    }
    return font;
  }
}
