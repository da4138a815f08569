// In-place updates of the page's elements. A redraw changes only what differs, so focus, a text
// selection and a press in progress stay on the elements the user is working with, and a redraw
// that changes nothing writes nothing.

const partsOf = new WeakMap();

// A new element of `tag` with `className` (when given) and `text` (when given).
export function element(doc, tag, className, text) {
  const node = doc.createElement(tag);
  if (className) node.className = className;
  if (text != null) node.textContent = text;
  return node;
}

// Sets the text of `node` when it differs. A lone text node is kept and its data changed, so a
// selection inside it stays.
export function setText(node, text) {
  const only = node.firstChild;
  if (only && only === node.lastChild && only.nodeType === 3) {
    if (only.data !== text) only.data = text;
  } else if (node.textContent !== text) {
    node.textContent = text;
  }
}

export function setClass(node, className) {
  if (node.className !== className) node.className = className;
}

export function setAttr(node, name, value) {
  if (node.getAttribute(name) !== value) node.setAttribute(name, value);
}

export function setColor(node, color) {
  if (node.style.color !== color) node.style.color = color;
}

let generation = 0;
const kept = new WeakMap();

// Makes `nodes` the children of `parent`, in this order. Children in `nodes` that are already
// in order stay where they are; the others are inserted, and children not in `nodes` removed.
export function setChildren(parent, nodes) {
  generation += 1;
  for (const n of nodes) kept.set(n, generation);
  for (let c = parent.firstChild; c; ) {
    const next = c.nextSibling;
    if (kept.get(c) !== generation) c.remove();
    c = next;
  }
  let at = parent.firstChild;
  for (const n of nodes) {
    if (n === at) at = at.nextSibling;
    else parent.insertBefore(n, at);
  }
}

// Children of `parent` for `items` by position: the i-th child shows the i-th item. `create(doc)`
// makes the parts of a new child ({ root, ... }); `update(parts, item)` fills them. Children
// that were not made here (a placeholder, blank text) are removed. With `after`, the list is the
// children that follow that one.
export function syncList(parent, items, create, update, after = null) {
  let child = after ? after.nextSibling : parent.firstChild;
  for (const item of items) {
    while (child && !partsOf.has(child)) {
      const next = child.nextSibling;
      child.remove();
      child = next;
    }
    let parts;
    if (child) {
      parts = partsOf.get(child);
      child = child.nextSibling;
    } else {
      parts = create(parent.ownerDocument);
      partsOf.set(parts.root, parts);
      parent.appendChild(parts.root);
    }
    update(parts, item);
  }
  while (child) {
    const next = child.nextSibling;
    child.remove();
    child = next;
  }
}

// One value of a line of values: the separator before it (none for the first) and the value in
// a span of its own, which the line's style keeps from breaking, so the line breaks only at the
// separators.
export function createPiece(doc, className) {
  const root = element(doc, 'span');
  const sep = doc.createTextNode('');
  const value = element(doc, 'span', className);
  root.append(sep, value);
  return { root, sep, value };
}

export function updatePiece(piece, text, separator) {
  const sep = piece.root.previousSibling ? separator : '';
  if (piece.sep.data !== sep) piece.sep.data = sep;
  setText(piece.value, text);
}
