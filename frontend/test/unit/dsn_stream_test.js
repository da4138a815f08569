import assert from 'node:assert/strict';
import { test } from 'node:test';

import { dsnStreamUrl, openDsnStream } from '../../src/dsn_stream.js';

// A socket the test opens, feeds and closes by hand; the stream's waits are recorded, not run.
function harness(randoms) {
  const sockets = [];
  const waits = [];
  const received = [];
  let pending = null;
  class FakeSocket {
    constructor(url) {
      this.url = url;
      sockets.push(this);
    }
  }
  const deps = {
    WebSocketImpl: FakeSocket,
    random: () => randoms.shift() ?? 0,
    schedule: (fn, ms) => {
      waits.push(ms);
      pending = fn;
    },
  };
  openDsnStream('ws://127.0.0.1:9/ws/dsn', (status) => received.push(status), deps);
  const last = () => sockets[sockets.length - 1];
  const closeAndReconnect = () => {
    last().onclose({});
    pending();
  };
  return { sockets, waits, received, last, closeAndReconnect };
}

test('the reconnection delay doubles to a minute and starts over at an open', () => {
  const h = harness([0, 0.5, 0.999, 0, 0, 0, 0, 0, 0, 0.5, 0.5]);
  for (let i = 0; i < 9; i += 1) h.closeAndReconnect();
  // Waits: delay × (0.5 + r) with the delay before doubling: 1 s, 2 s, 4 s, ... capped at 60 s.
  assert.deepEqual(h.waits, [500, 2000, 5996, 4000, 8000, 16000, 30000, 30000, 30000]);
  h.last().onopen({});
  h.closeAndReconnect();
  h.closeAndReconnect();
  assert.deepEqual(h.waits.slice(9), [1000, 2000]);
  assert.equal(h.sockets.length, 12);
  assert.ok(h.sockets.every((s) => s.url === 'ws://127.0.0.1:9/ws/dsn'));
});

test('messages reach the callback as JSON; bad ones are dropped and the stream goes on', () => {
  const h = harness([]);
  const socket = h.last();
  socket.onmessage({ data: '{"timestamp":"2026-04-03T12:00:00Z","stations":[]}' });
  socket.onmessage({ data: 'not json' });
  socket.onmessage({ data: '[1]' });
  assert.deepEqual(h.received, [{ timestamp: '2026-04-03T12:00:00Z', stations: [] }, [1]]);
  assert.equal(h.sockets.length, 1);
});

test('a throwing callback costs only its message', () => {
  const sockets = [];
  class FakeSocket {
    constructor() {
      sockets.push(this);
    }
  }
  let seen = 0;
  const callback = () => {
    seen += 1;
    throw new Error('drawing failed');
  };
  openDsnStream('ws://h/ws/dsn', callback, { WebSocketImpl: FakeSocket, schedule: () => {} });
  sockets[0].onmessage({ data: '{}' });
  sockets[0].onmessage({ data: '{}' });
  assert.equal(seen, 2);
});

test('the stream address follows the page scheme, host and port', () => {
  assert.equal(dsnStreamUrl({ protocol: 'https:', host: 'example.test' }), 'wss://example.test/ws/dsn');
  assert.equal(dsnStreamUrl({ protocol: 'http:', host: '127.0.0.1:8123' }), 'ws://127.0.0.1:8123/ws/dsn');
  assert.equal(dsnStreamUrl({ protocol: 'vantorel:', host: 'localhost' }), 'ws://localhost/ws/dsn');
});
