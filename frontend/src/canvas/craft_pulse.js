// The craft's pulsing glow.
import { onBeat } from '../frame_clock.js';
import { CRAFT } from './sizes.js';

const pulseAt = (t) => 0.5 + 0.5 * Math.sin(t / 500);

// The craft's glow blur at time t (ms), in CSS pixels: the pulse's 10 to 18 in whole pixels, taken
// at the start of t's beat. It moves on at most five times a second, with the LIVE badge, by one
// or two pixels, so the frames between its steps need not be drawn.
export const craftGlow = (t) => Math.round(CRAFT.glowMin + (CRAFT.glowMax - CRAFT.glowMin) * pulseAt(onBeat(t)));
