import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  boxShows, diamondCovers, discCovers, farthestDistance, nearestDistance, onCanvas, overlaps, ringTouches, segmentNear, touches,
} from '../../src/canvas/bounds.js';

const W = 100;
const H = 50;

test('boxes: touching counts an edge, overlapping needs an area; NaN never meets', () => {
  // [box a, box b, touches, overlaps]
  const cases = [
    [[0, 0, 10, 10], [5, 5, 20, 20], true, true],
    [[0, 0, 10, 10], [10, 0, 20, 10], true, false],
    [[0, 0, 10, 10], [10, 10, 20, 20], true, false],
    [[0, 0, 10, 10], [11, 0, 20, 10], false, false],
    [[0, 0, 10, 10], [2, 2, 3, 3], true, true],
    [[0, 0, 10, 10], [0, 20, 10, 30], false, false],
    [[NaN, 0, 10, 10], [0, 0, 10, 10], false, false],
  ];
  for (const [a, b, t, o] of cases) {
    assert.equal(touches(...a, ...b), t, `touches ${a} ${b}`);
    assert.equal(touches(...b, ...a), t, `touches ${b} ${a}`);
    assert.equal(overlaps(...a, ...b), o, `overlaps ${a} ${b}`);
    assert.equal(overlaps(...b, ...a), o, `overlaps ${b} ${a}`);
  }
  assert.equal(onCanvas(-5, -5, 0, 0, W, H), true, 'a corner');
  assert.equal(onCanvas(W + 0.5, 0, W + 9, H, W, H), false);
  // The area drawn: the canvas, or a box within it.
  assert.equal(boxShows(null, W, H, 90, 40, 120, 60), true);
  assert.equal(boxShows([0, 0, 50, 30], W, H, 90, 40, 120, 60), false);
  assert.equal(boxShows([0, 0, 50, 30], W, H, 50, 30, 60, 40), true);
});

test('segments: near when their box touches the rectangle, never with a NaN end', () => {
  const cases = [
    [[-10, 25, 110, 25], true],
    [[-10, -10, -1, 60], false],
    [[-10, 60, 50, -10], true], // crossing diagonally
    [[-20, 1, 1, -20], true], // its box reaches the corner, though the segment does not
    [[NaN, 0, 10, 10], false],
    [[0, 0, 10, NaN], false],
  ];
  for (const [s, near] of cases) assert.equal(segmentNear(...s, 0, 0, W, H), near, String(s));
});

test('distances to the canvas and rings about a point', () => {
  assert.equal(nearestDistance(50, 25, W, H), 0);
  assert.equal(nearestDistance(-3, -4, W, H), 5);
  assert.equal(nearestDistance(130, 25, W, H), 30);
  assert.equal(farthestDistance(0, 0, W, H), Math.hypot(W, H));
  assert.equal(farthestDistance(50, 25, W, H), Math.hypot(50, 25));
  // [centre, inner, outer, touches]
  const rings = [
    [[50, 25], 0, 1, true],
    [[50, 25], 60, 70, false], // the whole canvas inside the hole
    [[-100, 25], 90, 99, false], // short of the canvas
    [[-100, 25], 90, 101, true],
    [[1e6, 1e6], 1e6 * Math.SQRT2 - 10, 1e6 * Math.SQRT2 + 10, true], // a huge circle through it
  ];
  for (const [[x, y], inner, outer, t] of rings) assert.equal(ringTouches(x, y, inner, outer, W, H), t, `${x},${y} ${inner}-${outer}`);
});

test('a disc or a diamond covers the canvas only past its farthest corner by a pixel', () => {
  const far = Math.hypot(50, 25);
  assert.equal(discCovers(50, 25, far + 1.01, W, H), true);
  assert.equal(discCovers(50, 25, far + 0.99, W, H), false);
  // Diamond: the farthest corner at |dx| + |dy| = 75 from the centre.
  assert.equal(diamondCovers(50, 25, 76.01, W, H), true);
  assert.equal(diamondCovers(50, 25, 75.99, W, H), false);
  assert.equal(diamondCovers(0, 0, 200, W, H), true);
  assert.equal(diamondCovers(0, 0, 150, W, H), false);
});
