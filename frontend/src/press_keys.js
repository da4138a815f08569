// Enter and Space press an element that has the button role without being a button element.
// A held key does not press again and again: the page's buttons open and close things.
export function isPressKey(e) {
  return (e.key === 'Enter' || e.key === ' ') && !e.repeat && !e.altKey && !e.ctrlKey && !e.metaKey;
}
