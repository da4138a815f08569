import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';

import { sheet, src, styleFiles, withoutComments } from './style_files.js';

test('the style sheet is only the imports of its component files, each once', async () => {
  const css = withoutComments(await readFile(sheet, 'utf8'));
  assert.equal(css.replace(/@import\s+"[^"]+";/g, '').trim(), '');
  const imported = (await styleFiles()).map((f) => path.relative(src, f)).sort();
  const present = (await readdir(path.join(src, 'styles'))).map((n) => path.join('styles', n));
  assert.deepEqual(imported, present.sort());
});

test('the style sheet writes colours as six-digit hex, or eight digits with an alpha', async () => {
  const texts = await Promise.all([sheet, ...(await styleFiles())].map((f) => readFile(f, 'utf8')));
  const css = withoutComments(texts.join('\n'));
  assert.deepEqual(css.match(/\b(rgba?|hsla?|hwb|color)\(/g) ?? [], []);
  const hex = css.match(/#[0-9a-fA-F]+\b/g);
  assert.ok(hex.length > 10);
  for (const h of hex) assert.ok(h.length === 7 || h.length === 9, h);
});
