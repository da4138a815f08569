// Builds the front end into dist/: the page with its hashed module script and style sheet, and
// the framework's on-demand modules as their own hashed chunks.
//   VANTOREL_ANALYTICS_URL, VANTOREL_ANALYTICS_SITE_ID, VANTOREL_ANALYTICS_INTEGRITY: when all
//   three are set, the page loads the analytics script; otherwise it carries none.
import * as esbuild from 'esbuild';
import { mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.dirname(fileURLToPath(import.meta.url));
// CMake builds into its own folder; a plain `npm run build` writes dist/.
const outdir = path.resolve(process.env.VANTOREL_FRONTEND_OUT || path.join(root, 'dist'));
const NONCE_PLACEHOLDER = '__VANTOREL_NONCE_VAL__';

const common = {
  bundle: true,
  minify: true,
  outdir,
  entryNames: 'assets/[name]-[hash]',
  chunkNames: 'assets/[name]-[hash]',
  metafile: true,
  absWorkingDir: root,
  logLevel: 'warning',
  legalComments: 'none',
};

function outputFor(metafile, entry) {
  for (const [file, info] of Object.entries(metafile.outputs)) {
    if (info.entryPoint === entry) return '/' + path.relative(outdir, path.join(root, file)).split(path.sep).join('/');
  }
  throw new Error(`no output for ${entry}`);
}

const escapeAttr = (s) => s.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

export function analyticsElement(env) {
  const url = env.VANTOREL_ANALYTICS_URL ?? '';
  const site = env.VANTOREL_ANALYTICS_SITE_ID ?? '';
  const integrity = env.VANTOREL_ANALYTICS_INTEGRITY ?? '';
  if (!url || !site || !integrity) return '';
  return `<script defer src="${escapeAttr(url.replace(/\/+$/, ''))}/script.js" data-website-id="${escapeAttr(site)}" nonce="${NONCE_PLACEHOLDER}" integrity="${escapeAttr(integrity)}" crossorigin="anonymous"></script>`;
}

export function renderPage(html, { script, style, analytics }) {
  const replaced = html
    .replace(/<script type="module" crossorigin src="\/src\/main\.js"><\/script>/,
      `<script type="module" crossorigin src="${script}"></script>`)
    .replace(/<link rel="stylesheet" crossorigin href="\/src\/style\.css"\s*\/?>/,
      `<link rel="stylesheet" crossorigin href="${style}">`);
  if (!replaced.includes(script) || !replaced.includes(style)) {
    throw new Error('index.html must reference /src/main.js and /src/style.css');
  }
  // The marker and its line go away when there is no analytics element.
  return analytics
    ? replaced.replace('<!-- analytics -->', analytics)
    : replaced.replace(/[ \t]*<!-- analytics -->[ \t]*\r?\n?/, '');
}

async function build() {
  await rm(outdir, { recursive: true, force: true });
  await mkdir(outdir, { recursive: true });
  const js = await esbuild.build({
    ...common,
    entryPoints: { index: path.join(root, 'src/main.js') },
    format: 'esm',
    splitting: true,
    target: 'es2022',
  });
  const css = await esbuild.build({
    ...common,
    entryPoints: { index: path.join(root, 'src/style.css') },
  });
  const html = await readFile(path.join(root, 'index.html'), 'utf8');
  const page = renderPage(html, {
    script: outputFor(js.metafile, 'src/main.js'),
    style: outputFor(css.metafile, 'src/style.css'),
    analytics: analyticsElement(process.env),
  });
  await writeFile(path.join(outdir, 'index.html'), page);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  build().catch((e) => {
    console.error(e.message ?? e);
    process.exit(1);
  });
}
