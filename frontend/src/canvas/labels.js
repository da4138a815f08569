// Placement of milestone labels: each label tries its preferred baseline, then one line step
// above, one below, two above and so on to five, and takes the first that overlaps no label
// placed before it.

const MAX_STEPS = 5;

// Baselines to try, in order: b0, b0 - L, b0 + L, ..., b0 - 5L, b0 + 5L.
export function candidateBaselines(b0, L) {
  const out = [b0];
  for (let k = 1; k <= MAX_STEPS; k++) out.push(b0 - k * L, b0 + k * L);
  return out;
}

function collides(lx, w, b, F, box, c) {
  return lx < box.x + box.w + c && lx + w > box.x - c && b - F < box.y && b > box.y - box.h;
}

// labels: [{ lx, b0, w }] in milestone order; F font size, L line step, c clearance (all device
// pixels). Returns each label's baseline and whether it moved from its preferred one.
export function placeLabels(labels, F, L, c) {
  const placed = [];
  return labels.map(({ lx, b0, w }) => {
    let b = b0;
    for (const cand of candidateBaselines(b0, L)) {
      if (!placed.some((box) => collides(lx, w, cand, F, box, c))) {
        b = cand;
        break;
      }
    }
    placed.push({ x: lx, y: b, w, h: F });
    return { b, moved: Math.abs(b - b0) > L / 2 };
  });
}
