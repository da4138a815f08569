import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  createPiece, element, setAttr, setChildren, setClass, setColor, setText, syncList, updatePiece,
} from '../../src/dom.js';
import { fakeDocument } from './fake_document.js';

const texts = (parent) => parent.childNodes.map((c) => c.textContent);

test('element sets the class and the text only when given', () => {
  const doc = fakeDocument();
  for (const [className, text, writes, content] of [
    [undefined, undefined, [], ''],
    ['', null, [], ''],
    ['name', undefined, ['className'], ''],
    [undefined, '', ['textContent'], ''],
    ['name', 'Artemis II', ['className', 'textContent'], 'Artemis II'],
  ]) {
    const node = element(doc, 'div', className, text);
    assert.equal(node.tagName, 'DIV');
    assert.equal(node.className, className || '');
    assert.equal(node.textContent, content);
    assert.deepEqual(doc.take(), writes, `${className} ${text}`);
  }
});

test('a setter writes when the value differs and touches nothing when it does not', () => {
  const doc = fakeDocument();
  for (const [name, set, read, first, second] of [
    ['setText', setText, (n) => n.textContent, '12,345 km', '12,346 km'],
    ['setClass', setClass, (n) => n.className, 'dsn-dish active', 'dsn-dish idle'],
    ['setAttr', (n, v) => setAttr(n, 'aria-expanded', v), (n) => n.getAttribute('aria-expanded'), 'false', 'true'],
    ['setColor', setColor, (n) => n.style.color, 'var(--accent-green)', 'var(--text-dim)'],
  ]) {
    const node = element(doc, 'span');
    for (const [value, writes] of [[first, 1], [first, 0], [second, 1], [second, 0], [first, 1]]) {
      set(node, value);
      assert.equal(read(node), value, name);
      assert.equal(doc.take().length, writes, `${name} ${value}`);
    }
  }
});

test('setText changes a lone text node in place and replaces anything else', () => {
  const doc = fakeDocument();
  const node = element(doc, 'div', null, 'T-10:00');
  const text = node.firstChild;
  doc.take();
  setText(node, 'T-09:59');
  assert.equal(node.firstChild, text);
  assert.deepEqual(doc.take(), ['data']);

  // Equal text held in other children is left as it is.
  const mixed = element(doc, 'div');
  mixed.append(doc.createTextNode('LIVE'), element(doc, 'b', null, ' now'));
  doc.take();
  setText(mixed, 'LIVE now');
  assert.deepEqual(doc.take(), []);
  assert.equal(mixed.childNodes.length, 2);
  setText(mixed, 'LOST');
  assert.deepEqual(doc.take(), ['textContent']);
  assert.equal(mixed.childNodes.length, 1);
  assert.equal(mixed.firstChild.nodeType, 3);

  const empty = element(doc, 'div');
  setText(empty, '');
  assert.deepEqual(doc.take(), []);
});

test('setChildren keeps the children already in order and moves, adds or removes only the rest', () => {
  for (const [before, after, writes] of [
    ['abc', 'abc', []],
    ['abc', 'ac', ['remove']],
    ['ab', 'axb', ['insert']],
    ['', 'ab', ['insert', 'insert']],
    ['abc', 'cab', ['insert']],
    ['abc', 'ba', ['remove', 'insert']],
    ['a-b', 'ab', ['remove']],
    ['abc', '', ['remove', 'remove', 'remove']],
  ]) {
    const doc = fakeDocument();
    const nodes = Object.fromEntries([...'abcx'].map((k) => [k, element(doc, 'span', null, k)]));
    const parent = element(doc, 'div');
    // '-' stands for a child that is not in any list given: blank text between the elements.
    for (const k of before) parent.appendChild(k === '-' ? doc.createTextNode('-') : nodes[k]);
    doc.take();
    setChildren(parent, [...after].map((k) => nodes[k]));
    assert.equal(texts(parent).join(''), after, `${before} to ${after}`);
    assert.deepEqual(doc.take(), writes, `${before} to ${after}`);
  }
});

// A list of labelled rows as the page's lists are: create makes a row, update fills it.
function rowList(doc) {
  const made = [];
  const create = (d) => {
    assert.equal(d, doc);
    const root = element(d, 'div');
    const label = element(d, 'span');
    root.appendChild(label);
    made.push(root);
    return { root, label };
  };
  const update = (parts, item) => setText(parts.label, item);
  return { made, create, update };
}

test('syncList reuses the rows by position, makes only the missing ones and removes the rest', () => {
  const doc = fakeDocument();
  const parent = element(doc, 'section');
  parent.append(element(doc, 'div', 'mission-card', 'Loading missions...'), doc.createTextNode('\n'));
  const { made, create, update } = rowList(doc);

  syncList(parent, ['Artemis II', 'Voyager 1'], create, update);
  assert.deepEqual(texts(parent), ['Artemis II', 'Voyager 1']);
  assert.deepEqual(parent.childNodes, made);

  for (const [items, rows, writes] of [
    [['Artemis II', 'Voyager 1'], [0, 1], []],
    [['Artemis II', 'Voyager 2'], [0, 1], ['data']],
    [['Artemis II', 'Voyager 2', 'Juno'], [0, 1, 2], ['insert', 'insert', 'textContent']],
    [['Juno'], [0], ['data', 'remove', 'remove']],
    [[], [], ['remove']],
  ]) {
    doc.take();
    syncList(parent, items, create, update);
    assert.deepEqual(texts(parent), items);
    assert.deepEqual(parent.childNodes, rows.map((i) => made[i]), items.join());
    assert.deepEqual(doc.take(), writes, items.join());
  }
});

test('syncList after a given child leaves that child and the ones before it', () => {
  const doc = fakeDocument();
  const station = element(doc, 'div');
  const name = element(doc, 'div', 'dsn-station-name', 'Goldstone');
  const header = element(doc, 'div', 'dsn-station-header');
  station.append(name, header, doc.createTextNode(' '));
  const { create, update } = rowList(doc);

  syncList(station, ['DSS 14', 'DSS 24'], create, update, header);
  assert.deepEqual(texts(station), ['Goldstone', '', 'DSS 14', 'DSS 24']);
  syncList(station, ['DSS 25'], create, update, header);
  assert.deepEqual(texts(station), ['Goldstone', '', 'DSS 25']);
  assert.equal(station.childNodes[1], header);
});

test('pieces of a value split at ", " read as the value, the separator only between pieces', () => {
  const doc = fakeDocument();
  const cell = element(doc, 'div', 'stat-value');
  const create = (d) => createPiece(d, 'stat-part');
  const update = (piece, text) => updatePiece(piece, text, ', ');
  const values = ['2,345.6 km', '12.3 km/s, 0.01 km/s²', 'a, b, c', 'x', '', 'x, , y'];
  for (const value of values) {
    syncList(cell, value.split(', '), create, update);
    assert.equal(cell.textContent, value);
    const pieces = cell.childNodes;
    assert.deepEqual(pieces.map((p) => p.lastChild.textContent), value.split(', '));
    assert.deepEqual(pieces.map((p) => p.firstChild.data), pieces.map((_, i) => (i ? ', ' : '')));
    assert.ok(pieces.every((p) => p.lastChild.className === 'stat-part'));
  }

  // A change of one piece writes that piece's text alone.
  syncList(cell, ['1 km', '2 km'], create, update);
  doc.take();
  syncList(cell, ['1 km', '3 km'], create, update);
  assert.deepEqual(doc.take(), ['data']);
});
