import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LAST_CHECKED_KEY, runVersionCheck } from '../../src/version_check.js';

const DAY = 86400000;
const T0 = Date.parse('2026-04-03T12:00:00Z');

function memoryStorage(initial) {
  const items = new Map(initial === undefined ? [] : [[LAST_CHECKED_KEY, initial]]);
  return { getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, String(v)), items };
}

// Runs the check at each time against one storage and counts the version calls.
async function checkAt(times, storage, { fail = false } = {}) {
  let calls = 0;
  const invoke = async (cmd) => {
    assert.equal(cmd, 'fetch_latest_version');
    calls += 1;
    if (fail) throw 'request failed';
    return '0.5.3';
  };
  for (const now of times) await runVersionCheck({ storage, now, invoke });
  return calls;
}

test('a first check runs and stores the time as whole milliseconds', async () => {
  const storage = memoryStorage();
  assert.equal(await checkAt([T0], storage), 1);
  assert.equal(storage.items.get(LAST_CHECKED_KEY), String(T0));
});

test('a stored time that is not a number makes the check run and replaces it', async () => {
  for (const junk of ['soon', '', 'NaN']) {
    const storage = memoryStorage(junk);
    assert.equal(await checkAt([T0], storage), 1, junk);
    assert.equal(storage.items.get(LAST_CHECKED_KEY), String(T0));
  }
  // Leading digits count, as a base-10 integer read does.
  assert.equal(await checkAt([T0], memoryStorage(`${T0 - 1000}xyz`)), 0);
});

test('two loads within 24 hours check once; the next day checks again', async () => {
  const storage = memoryStorage();
  assert.equal(await checkAt([T0, T0 + DAY - 1], storage), 1);
  assert.equal(await checkAt([T0 + DAY], storage), 1);
});

test('a failed call still counts as the day\'s check', async () => {
  const storage = memoryStorage();
  assert.equal(await checkAt([T0], storage, { fail: true }), 1);
  assert.equal(storage.items.get(LAST_CHECKED_KEY), String(T0));
  assert.equal(await checkAt([T0 + DAY / 2], storage), 0);
});

test('a stored time in the future waits until 24 hours past it', async () => {
  const future = T0 + 10 * DAY;
  const storage = memoryStorage(String(future));
  assert.equal(await checkAt([T0, future, future + DAY - 1], storage), 0);
  assert.equal(storage.items.get(LAST_CHECKED_KEY), String(future));
  assert.equal(await checkAt([future + DAY], storage), 1);
});
