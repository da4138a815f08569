// The native side's page bridge and global interface (app/src/webview/js), run against a fake
// message channel.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const jsDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../app/src/webview/js');
const bridgeSource = readFileSync(path.join(jsDir, 'bridge.js'), 'utf8');
const globalSource = readFileSync(path.join(jsDir, 'global_api.js'), 'utf8');

// A window whose channel answers each message with `answer(message)` (an envelope object).
function page(answer) {
  const sent = [];
  const window = {
    crypto: globalThis.crypto,
    webkit: {
      messageHandlers: {
        vantorel: {
          postMessage(message) {
            sent.push(message);
            return Promise.resolve(JSON.stringify(answer(message)));
          },
        },
      },
    },
  };
  window.window = window;
  const context = vm.createContext(window);
  vm.runInContext(bridgeSource, context);
  vm.runInContext(globalSource, context);
  return { window, sent };
}

test('invoke posts JSON text with the secret registered first, and answers once', async () => {
  const { window, sent } = page((m) =>
    m.cmd === 'ok' ? { ok: true, value: { a: [1, null] } } : { ok: false, error: 'Command no not found' },
  );
  const internals = window.__VANTOREL_INTERNALS__;
  // Values made in the page's realm compare by their JSON.
  assert.equal(JSON.stringify(await internals.invoke('ok', { x: 1 })), '{"a":[1,null]}');
  await assert.rejects(internals.invoke('no'), (e) => e === 'Command no not found');
  const secret = sent[0].register;
  assert.match(secret, /^[0-9a-f]{32}$/);
  assert.equal(
    JSON.stringify(sent),
    JSON.stringify([
      { register: secret },
      { cmd: 'ok', args: '{"x":1}', secret },
      { cmd: 'no', args: '{}', secret },
    ]),
  );
  // Another page load draws another secret.
  assert.notEqual(page(() => ({ ok: true, value: null })).sent[0].register, secret);
  // Raw bytes go as bytes.
  await internals.invoke('ok', vm.runInContext('new Uint8Array([1, 2]).buffer', window));
  assert.equal(Object.prototype.toString.call(sent.at(-1).args), '[object Uint8Array]');
});

test('arguments that cannot be written as JSON are refused in the page, saying so', async () => {
  const { window, sent } = page(() => ({ ok: true, value: null }));
  const cyclic = { missionId: 'x' };
  cyclic.self = cyclic;
  await assert.rejects(
    window.__VANTOREL_INTERNALS__.invoke('get_trajectory', cyclic),
    (e) => typeof e === 'string' && e.startsWith('invalid args for command get_trajectory: they cannot be written as JSON ('),
  );
  assert.equal(sent.length, 1);
});

test('callbacks: once runs a single time, unregistered ones never', () => {
  const { window } = page(() => ({ ok: true, value: null }));
  const internals = window.__VANTOREL_INTERNALS__;
  const seen = [];
  const once = internals.transformCallback((d) => seen.push(['once', d]), true);
  const many = internals.transformCallback((d) => seen.push(['many', d]));
  const gone = internals.transformCallback((d) => seen.push(['gone', d]));
  assert.notEqual(once, many);
  internals.unregisterCallback(gone);
  for (const id of [once, once, many, many, gone, 12345]) internals.runCallback(id, id);
  assert.equal(JSON.stringify(seen), JSON.stringify([['once', once], ['many', many], ['many', many]]));
});

test('the bridge cannot be replaced and the global interface listens through it', async () => {
  let nextEvent = 7;
  const { window, sent } = page((m) => ({ ok: true, value: m.cmd === 'plugin:event|listen' ? nextEvent++ : null }));
  const internals = window.__VANTOREL_INTERNALS__;
  assert.throws(() => {
    window.__VANTOREL_INTERNALS__ = null;
  }, TypeError);
  assert.equal(window.__VANTOREL_INTERNALS__, internals);

  const heard = [];
  const unlisten = await window.__VANTOREL__.event.listen('dsn:update', (e) => heard.push(e.payload));
  const listen = sent.at(-1);
  assert.equal(listen.cmd, 'plugin:event|listen');
  const handler = JSON.parse(listen.args).handler;
  assert.equal(listen.args, `{"event":"dsn:update","target":{"kind":"Any"},"handler":${handler}}`);
  internals.runCallback(handler, { event: 'dsn:update', id: 7, payload: 1 });
  await unlisten();
  internals.runCallback(handler, { event: 'dsn:update', id: 7, payload: 2 });
  assert.deepEqual(heard, [1]);
  assert.equal(sent.at(-1).cmd, 'plugin:event|unlisten');
  assert.equal(sent.at(-1).args, '{"event":"dsn:update","eventId":7}');

  assert.equal(await window.__VANTOREL__.app.getVersion(), null);
  assert.equal(sent.at(-1).cmd, 'plugin:app|version');
  await window.__VANTOREL__.window.getCurrentWindow().close();
  assert.equal(sent.at(-1).cmd, 'plugin:window|close');
});
