// Whether something in device pixels can show: boxes against the canvas or another box, a
// segment's box, a ring and the canvas. Boxes are given as x0, y0, x1, y1 (x0 <= x1, y0 <= y1).
// A NaN coordinate fails every test.

// Whether two boxes share a point, edges included.
export const touches = (ax0, ay0, ax1, ay1, bx0, by0, bx1, by1) =>
  ax1 >= bx0 && ay1 >= by0 && ax0 <= bx1 && ay0 <= by1;

// Whether two boxes share an area: touching at an edge is not enough.
export const overlaps = (ax0, ay0, ax1, ay1, bx0, by0, bx1, by1) =>
  ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;

// Whether a box touches the W by H canvas.
export const onCanvas = (x0, y0, x1, y1, W, H) => x1 >= 0 && y1 >= 0 && x0 <= W && y0 <= H;

// Whether a box touches the area drawn: the box `area` ([x0, y0, x1, y1]) when given, else the
// W by H canvas.
export const boxShows = (area, W, H, x0, y0, x1, y1) => (area
  ? x1 >= area[0] && y1 >= area[1] && x0 <= area[2] && y0 <= area[3]
  : x1 >= 0 && y1 >= 0 && x0 <= W && y0 <= H);

// Whether the segment (ax, ay)-(bx, by) can touch the rectangle [x0, x1] x [y0, y1]: its box
// touches the rectangle. Math.min and Math.max give NaN for a NaN end, so such a segment is
// never near.
export const segmentNear = (ax, ay, bx, by, x0, y0, x1, y1) =>
  Math.min(ax, bx) <= x1 && Math.max(ax, bx) >= x0 && Math.min(ay, by) <= y1 && Math.max(ay, by) >= y0;

// Smallest and largest distance from (x, y) to a point of the W by H canvas.
export function nearestDistance(x, y, W, H) {
  const dx = x < 0 ? -x : x > W ? x - W : 0;
  const dy = y < 0 ? -y : y > H ? y - H : 0;
  return Math.hypot(dx, dy);
}

export const farthestDistance = (x, y, W, H) => Math.hypot(Math.max(x, W - x), Math.max(y, H - y));

// Whether a ring of radii [inner, outer] about (x, y) touches the canvas.
export const ringTouches = (x, y, inner, outer, W, H) =>
  nearestDistance(x, y, W, H) <= outer && farthestDistance(x, y, W, H) >= inner;

// Whether a disc of radius r about (x, y) covers the whole canvas, by more than a pixel.
export const discCovers = (x, y, r, W, H) => Math.hypot(Math.max(x, W - x), Math.max(y, H - y)) < r - 1;

// Whether a diamond of half-diagonal h about (x, y) covers the whole canvas, by more than a
// pixel: the farthest corner of the canvas lies inside it.
export const diamondCovers = (x, y, h, W, H) => Math.max(x, W - x) + Math.max(y, H - y) < h - 1;
