import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import * as esbuild from 'esbuild';

import { analyticsElement, renderPage } from '../../build.mjs';
import { styleFiles } from './style_files.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const page = `<head>
    <!-- analytics -->
    <script type="module" crossorigin src="/src/main.js"></script>
    <link rel="stylesheet" crossorigin href="/src/style.css" />
</head>`;
const names = { script: '/assets/index-A.js', style: '/assets/index-B.css' };

test('the analytics element only when all three settings are set', () => {
  const all = {
    VANTOREL_ANALYTICS_URL: 'https://stats.example/',
    VANTOREL_ANALYTICS_SITE_ID: '0b6f3c9e-0f7a-4f57-8a3e-3c1d2b4a5e6f',
    VANTOREL_ANALYTICS_INTEGRITY: 'sha384-abc',
  };
  assert.equal(
    analyticsElement(all),
    '<script defer src="https://stats.example/script.js" data-website-id="0b6f3c9e-0f7a-4f57-8a3e-3c1d2b4a5e6f" nonce="__VANTOREL_NONCE_VAL__" integrity="sha384-abc" crossorigin="anonymous"></script>',
  );
  for (const key of Object.keys(all)) assert.equal(analyticsElement({ ...all, [key]: '' }), '', key);
  assert.equal(analyticsElement({}), '');
});

test('the page refers to the hashed names and carries the marker only as the element', () => {
  const without = renderPage(page, { ...names, analytics: '' });
  assert.equal(
    without,
    `<head>
    <script type="module" crossorigin src="/assets/index-A.js"></script>
    <link rel="stylesheet" crossorigin href="/assets/index-B.css">
</head>`,
  );
  const withIt = renderPage(page, { ...names, analytics: '<script defer></script>' });
  assert.match(withIt, /<head>\n {4}<script defer><\/script>\n/);
  assert.doesNotMatch(withIt, /analytics -->/);
  assert.throws(() => renderPage('<head></head>', { ...names, analytics: '' }));
});

test('the build writes the page, the style sheet and the three scripts', async () => {
  const out = await mkdtemp(path.join(os.tmpdir(), 'vantorel-build-'));
  try {
    await promisify(execFile)(process.execPath, [path.join(root, 'build.mjs')], {
      env: { ...process.env, VANTOREL_FRONTEND_OUT: out, VANTOREL_ANALYTICS_URL: '' },
    });
    const assets = (await readdir(path.join(out, 'assets'))).sort();
    const pattern = [/^app-[\w-]+\.js$/, /^index-[\w-]+\.css$/, /^index-[\w-]+\.js$/, /^window-[\w-]+\.js$/];
    assert.equal(assets.length, 4, assets.join());
    for (const p of pattern) assert.equal(assets.filter((n) => p.test(n)).length, 1, `${p} in ${assets}`);
    const html = await readFile(path.join(out, 'index.html'), 'utf8');
    const script = assets.find((n) => /^index-.*\.js$/.test(n));
    const style = assets.find((n) => n.endsWith('.css'));
    assert.ok(html.includes(`<script type="module" crossorigin src="/assets/${script}"></script>`));
    assert.ok(html.includes(`<link rel="stylesheet" crossorigin href="/assets/${style}">`));
    assert.ok(!html.includes('<!-- analytics -->'));
    assert.ok(!html.includes('/src/'));
  } finally {
    await rm(out, { recursive: true, force: true });
  }
});

test('the built style sheet holds the component files whole and in the order of the imports', async () => {
  const out = await mkdtemp(path.join(os.tmpdir(), 'vantorel-build-'));
  try {
    await promisify(execFile)(process.execPath, [path.join(root, 'build.mjs')], {
      env: { ...process.env, VANTOREL_FRONTEND_OUT: out, VANTOREL_ANALYTICS_URL: '' },
    });
    const name = (await readdir(path.join(out, 'assets'))).find((n) => n.endsWith('.css'));
    const built = await readFile(path.join(out, 'assets', name), 'utf8');
    const parts = await Promise.all((await styleFiles()).map((f) => readFile(f, 'utf8')));
    const joined = await esbuild.transform(parts.join('\n'), {
      loader: 'css',
      minify: true,
      legalComments: 'none',
    });
    assert.equal(built, joined.code);
  } finally {
    await rm(out, { recursive: true, force: true });
  }
});
