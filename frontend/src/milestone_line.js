// A milestone's name line: the name and, when the milestone has one, its countdown ("T-...")
// in a span of its own, after `gap` (the card's "Next" line has a blank there, the panel's
// timeline none).
import { element, setChildren, setText } from './dom.js';

export function createNameLine(doc, className, gap = '') {
  const root = element(doc, 'div', className);
  const text = doc.createTextNode('');
  root.append(text);
  return { root, text, gap, countdown: element(doc, 'span', 'milestone-countdown') };
}

// `countdown` is a formatCountdown text or null.
export function updateNameLine(line, name, countdown) {
  const label = countdown ? name + line.gap : name;
  if (line.text.data !== label) line.text.data = label;
  if (countdown) setText(line.countdown, `T-${countdown}`);
  setChildren(line.root, countdown ? [line.text, line.countdown] : [line.text]);
}
