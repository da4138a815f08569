// The sizes of what the canvas draws, in CSS pixels (times the device ratio; times the zoom too
// where the scene scales them). Each is named once here and read by the drawing and by the box
// that repaints it, so the two cannot drift apart.

// The craft: a disc, its glow (a blur stepping through min to max), and an outline ring.
export const CRAFT = Object.freeze({ radius: 4, glowMin: 10, glowMax: 18, ring: 7, ringWidth: 1 });

// A central body or the Moon: a disc whose glow blur is twice its radius, and a label below it.
export const BODY = Object.freeze({ earth: 10, sun: 8, moon: 5, glowPerRadius: 2, labelGap: 14, labelFont: 10 });

// Milestones: a diamond of this half-diagonal with its glow, and a label to its right.
export const MARK = Object.freeze({
  half: 5, glow: 6, font: 9, clearance: 4, lineGap: 3, leaderWidth: 0.5, leaderAlpha: 0.3,
});

// Scene texts: the baseline sits this share of the font below the middle of a marker, glyphs
// reach this share below the baseline, and a text's box is padded by this many device pixels.
export const TEXT = Object.freeze({ middle: 0.35, descent: 0.4, pad: 2 });

// The overlay: a column at the upper left (the name, then lines one step apart) and the footer
// at the lower right; its boxes are padded for glyphs past their advance.
export const OVERLAY = Object.freeze({
  left: 20, top: 28, step: 18, nameStep: 1.2, nameFont: 13, lineFont: 10, footerFont: 9, footerInset: 15, pad: 4,
});

// The placeholder text.
export const LOADING_FONT = 12;
