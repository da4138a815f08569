// The page's style sheet and the component files it imports, in the order of the imports.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const src = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src');
export const sheet = path.join(src, 'style.css');
export const withoutComments = (css) => css.replace(/\/\*[\s\S]*?\*\//g, '');

export async function styleFiles() {
  const css = withoutComments(await readFile(sheet, 'utf8'));
  return [...css.matchAll(/@import\s+"\.\/([^"]+)";/g)].map((m) => path.join(src, m[1]));
}
