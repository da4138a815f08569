// The fixed star field behind the trajectory.

const MODULUS = 2147483647; // 2^31 - 1
const MULTIPLIER = 16807;
export const STAR_COUNT = 300;

// Park-Miller minimal-standard generator seeded with 42: the field depends only on the size.
export function generateStars(width, height) {
  let state = 42;
  const draw = () => {
    state = (state * MULTIPLIER) % MODULUS;
    return state / MODULUS;
  };
  const stars = new Array(STAR_COUNT);
  for (let i = 0; i < STAR_COUNT; i++) {
    const x = draw() * width;
    const y = draw() * height;
    const r = draw() * 1.2 + 0.2;
    const a = draw() * 0.5 + 0.1;
    stars[i] = { x, y, r, a };
  }
  return stars;
}
