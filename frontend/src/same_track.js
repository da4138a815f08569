// Whether two lists of trajectory points hold the same records, field by field. A refresh that
// brings the track the page already holds keeps the held list, so the view keeps its layout and
// the new copy is dropped at once rather than the old one later.
export function sameTrack(a, b) {
  if (a === b) return true;
  if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (!sameRecord(a[i], b[i])) return false;
  }
  return true;
}

function sameRecord(p, q) {
  if (p === q) return true;
  if (p === null || q === null || typeof p !== 'object' || typeof q !== 'object') return false;
  const keys = Object.keys(p);
  if (keys.length !== Object.keys(q).length) return false;
  for (let k = 0; k < keys.length; k++) {
    const key = keys[k];
    if (!Object.is(p[key], q[key]) || !Object.hasOwn(q, key)) return false;
  }
  return true;
}
