// How many lines of the DSN status the drawer and the detail panel draw, and the note that
// stands for the rest.
import { setText } from './dom.js';

// The real feed has three stations and some fifteen rows, a few dozen at the busiest. A status
// may hold tens of thousands (as many as fit in the native side's bound), and laying out all of
// them would block the page for seconds; what is past this many lines is counted instead.
export const DSN_LINES_MAX = 100;

const notes = new WeakMap();

// Ends `parent` with a note "… {hidden} more {noun}" when `hidden` is above zero, and without
// it otherwise. Call it after the list of `parent` has been drawn.
export function showRest(parent, hidden, noun) {
  let note = notes.get(parent);
  if (hidden <= 0) {
    note?.remove();
    return;
  }
  if (!note) {
    note = parent.ownerDocument.createElement('div');
    note.className = 'dsn-more';
    notes.set(parent, note);
  }
  setText(note, `… ${hidden} more ${noun}`);
  if (parent.lastChild !== note) parent.append(note);
}
