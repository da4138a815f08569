// The two display formats the overlay needs, until the page's formatting module is available.

export function formatDistancePrecise(d) {
  const a = Math.abs(d);
  if (a >= 1e9) return `${(d / 1e9).toFixed(2)}B km`;
  if (a >= 1e6) return `${(d / 1e6).toFixed(2)}M km`;
  if (a >= 1e3) return `${(d / 1e3).toFixed(0)}K km`;
  return `${d.toFixed(0)} km`;
}

const two = (n) => String(n).padStart(2, '0');

export function formatClock(s) {
  const D = Math.floor(s / 86400);
  const HH = Math.floor((s % 86400) / 3600);
  const MM = Math.floor((s % 3600) / 60);
  const SS = s % 60;
  const clock = `${two(HH)}:${two(MM)}:${two(SS)}`;
  return D > 0 ? `${D}d ${clock}` : clock;
}
