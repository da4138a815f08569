// Just enough of a document for dom.js in node: elements and text nodes in a tree, with every
// write to the tree or to a node's text, class, attributes or colour logged in `doc.writes`.

class Node {
  constructor(doc) {
    this.ownerDocument = doc;
    this.parentNode = null;
    this.childNodes = [];
  }

  get firstChild() {
    return this.childNodes[0] ?? null;
  }

  get lastChild() {
    return this.childNodes.at(-1) ?? null;
  }

  sibling(offset) {
    const list = this.parentNode?.childNodes;
    return list?.[list.indexOf(this) + offset] ?? null;
  }

  get nextSibling() {
    return this.sibling(1);
  }

  get previousSibling() {
    return this.sibling(-1);
  }

  detach() {
    if (!this.parentNode) return;
    const list = this.parentNode.childNodes;
    list.splice(list.indexOf(this), 1);
    this.parentNode = null;
  }

  remove() {
    this.ownerDocument.writes.push('remove');
    this.detach();
  }

  insertBefore(node, ref) {
    this.ownerDocument.writes.push('insert');
    node.detach();
    const at = ref ? this.childNodes.indexOf(ref) : this.childNodes.length;
    if (at < 0) throw new Error('insertBefore: not a child');
    this.childNodes.splice(at, 0, node);
    node.parentNode = this;
    return node;
  }

  appendChild(node) {
    return this.insertBefore(node, null);
  }

  append(...nodes) {
    for (const n of nodes) this.appendChild(n);
  }
}

class Text extends Node {
  nodeType = 3;

  constructor(doc, data) {
    super(doc);
    this.value = data;
  }

  get data() {
    return this.value;
  }

  set data(v) {
    this.ownerDocument.writes.push('data');
    this.value = v;
  }

  get textContent() {
    return this.value;
  }
}

class Element extends Node {
  nodeType = 1;

  constructor(doc, tag) {
    super(doc);
    this.tagName = tag.toUpperCase();
    this.attributes = new Map();
    this.cls = '';
    const writes = doc.writes;
    let color = '';
    this.style = {
      get color() {
        return color;
      },
      set color(v) {
        writes.push('color');
        color = v;
      },
    };
  }

  get className() {
    return this.cls;
  }

  set className(v) {
    this.ownerDocument.writes.push('className');
    this.cls = v;
  }

  getAttribute(name) {
    return this.attributes.get(name) ?? null;
  }

  setAttribute(name, value) {
    this.ownerDocument.writes.push('setAttribute');
    this.attributes.set(name, String(value));
  }

  get textContent() {
    return this.childNodes.map((c) => c.textContent).join('');
  }

  // As in the DOM: the children are replaced by one text node, or none for ''.
  set textContent(v) {
    this.ownerDocument.writes.push('textContent');
    for (const c of [...this.childNodes]) c.detach();
    if (v !== '') {
      const t = new Text(this.ownerDocument, v);
      this.childNodes.push(t);
      t.parentNode = this;
    }
  }
}

export function fakeDocument() {
  const doc = {
    writes: [],
    createElement: (tag) => new Element(doc, tag),
    createTextNode: (data) => new Text(doc, data),
    // The writes since the last call.
    take() {
      return doc.writes.splice(0);
    },
  };
  return doc;
}
