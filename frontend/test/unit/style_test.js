import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const sheet = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src/style.css');

test('the style sheet writes colours as six-digit hex, or eight digits with an alpha', async () => {
  const css = (await readFile(sheet, 'utf8')).replace(/\/\*[\s\S]*?\*\//g, '');
  assert.deepEqual(css.match(/\b(rgba?|hsla?|hwb|color)\(/g) ?? [], []);
  const hex = css.match(/#[0-9a-fA-F]+\b/g);
  assert.ok(hex.length > 10);
  for (const h of hex) assert.ok(h.length === 7 || h.length === 9, h);
});
