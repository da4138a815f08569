import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { createPageState, moonKey } from '../../src/page_state.js';
import { createTrackLoader } from '../../src/track_loader.js';

const mission = (id, extra = {}) => ({ id, status: 'active', mission_type: 'probe', ...extra });
const lunar = (id) => mission(id, { mission_type: 'crewed_lunar' });
const point = (x) => ({ timestamp: '2026-04-03T10:00:00Z', x, y: 0, z: 0 });
const pts = (...xs) => xs.map(point);
const settle = () => new Promise((resolve) => setImmediate(resolve));

// A trajectory source answering from `answers` (a list, an Error, or a function of the call
// number giving either), recording every request.
function source(answers = {}) {
  const calls = [];
  const fetch = (key) => {
    calls.push(key);
    const n = calls.filter((k) => k === key).length;
    let answer = answers[key] ?? [];
    if (typeof answer === 'function') answer = answer(n);
    if (answer instanceof Promise) return answer;
    return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
  };
  return { fetch, calls, answers };
}

// The loader on a state with `missions`, the state's shown tracks and told track changes
// written down; `sleep` resolves only when `wake()` is called.
function setup(missions, answers) {
  const state = createPageState();
  const src = source(answers);
  const sleepers = [];
  const sleeps = [];
  const sleep = (ms) => {
    sleeps.push(ms);
    return new Promise((resolve) => sleepers.push(resolve));
  };
  const loader = createTrackLoader(state, src.fetch, sleep);
  const shown = [];
  const told = [];
  state.on('track', (c) => shown.push([c.mission.id, c.points, c.moon]));
  state.on('tracks', (key) => told.push(key));
  state.on('selection', loader.onSelection);
  state.setMissions(missions);
  const wake = async () => {
    sleepers.shift()();
    await settle();
  };
  // Wakes the latest sleep: those before it were cut short.
  const wakeLast = async () => {
    sleepers.pop()();
    sleepers.length = 0;
    await settle();
  };
  return { state, loader, src, shown, told, sleeps, wake, wakeLast };
}

describe('track loader', () => {
  test('start-up loads every track and the Moon tracks of crewed lunar missions with points', async () => {
    const own = pts(1, 2);
    const moon = pts(9);
    const missions = [lunar('l1'), lunar('l2'), lunar('l3'), mission('p'), mission('broken')];
    const { state, loader, src, told } = setup(missions, {
      l1: own, [moonKey('l1')]: moon,
      l2: own, [moonKey('l2')]: new Error('no moon'),
      l3: [],
      p: own,
      broken: new Error('down'),
    });
    await loader.loadAll(missions);
    assert.deepEqual(src.calls.slice(0, 5), ['l1', 'l2', 'l3', 'p', 'broken'], 'all own requests at once');
    assert.deepEqual(src.calls.slice(5).sort(), [moonKey('l1'), moonKey('l2')]);
    assert.equal(state.track('l1'), own);
    assert.equal(state.track(moonKey('l1')), moon);
    assert.equal(state.hasTrack(moonKey('l2')), false, 'a failed Moon request stores nothing');
    assert.equal(state.hasTrack('l3'), false, 'an empty answer stores nothing');
    assert.equal(state.hasTrack('broken'), false);
    assert.deepEqual(told.sort(), ['l1', 'l2', moonKey('l1'), 'p'].sort(), 'each stored key is told');
  });

  test('a selection without points polls once a second until points arrive', async () => {
    const track = pts(1);
    const moon = pts(7);
    const { state, src, shown, sleeps, wake } = setup([lunar('l')], {
      l: (n) => (n < 3 ? [] : track),
      [moonKey('l')]: moon,
    });
    state.selectMission('l');
    assert.deepEqual(src.calls, ['l'], 'the first request goes out at once');
    await settle();
    await wake();
    assert.deepEqual(src.calls, ['l', 'l']);
    await wake();
    assert.deepEqual(src.calls, ['l', 'l', 'l', moonKey('l')]);
    assert.deepEqual(sleeps, [1000, 1000]);
    assert.deepEqual(shown, [['l', track, moon]]);
    assert.equal(state.track('l'), track);
  });

  test('polling ends with another selection, tested before each request, or a failed request', async () => {
    const { state, src, shown, wake } = setup([mission('a'), mission('b', { status: 'past' })], {
      a: [],
      b: new Error('down'),
    });
    state.selectMission('a');
    await settle();
    state.selectMission('b');
    await settle();
    await wake();
    assert.deepEqual(src.calls, ['a', 'b'], 'a stopped at its next test, b at its failure');
    assert.deepEqual(shown, []);

    state.storeTrack('a', pts(1));
    state.selectMission('a');
    assert.deepEqual(src.calls, ['a', 'b'], 'a cached track is not asked for');
  });

  test('a late answer stays in the cache and off the screen', async () => {
    let answer;
    const late = new Promise((resolve) => {
      answer = resolve;
    });
    const { state, shown } = setup([mission('a'), mission('b')], { a: late });
    state.storeTrack('b', pts(5));
    state.selectMission('a');
    state.selectMission('b');
    const track = pts(1);
    answer(track);
    await settle();
    assert.equal(state.track('a'), track);
    assert.deepEqual(shown, []);
  });

  test('retry passes: 3 s after the call, then gaps doubling up to a minute, until every mission has points', async () => {
    const moon = pts(8);
    const missions = [mission('a'), lunar('l'), mission('broken'), mission('late')];
    const { state, loader, src, told, sleeps, wake } = setup(missions, {
      a: (n) => (n < 2 ? [] : pts(1)),
      l: pts(2),
      [moonKey('l')]: moon,
      broken: (n) => (n < 4 ? new Error('down') : pts(3)),
      late: (n) => (n < 7 ? [] : pts(4)),
    });
    let ended = false;
    loader.retryMissing().then(() => {
      ended = true;
    });
    assert.deepEqual([src.calls, sleeps], [[], [3000]], 'nothing is asked before the first gap');

    const passes = [];
    for (let pass = 1; pass <= 7; pass++) {
      const from = src.calls.length;
      await wake();
      passes.push(src.calls.slice(from).join(' '));
    }
    assert.deepEqual(passes, [
      `a l ${moonKey('l')} broken late`,
      'a broken late',
      'broken late',
      'broken late',
      'late',
      'late',
      'late',
    ]);
    assert.deepEqual(sleeps, [3000, 6000, 12000, 24000, 48000, 60000, 60000]);
    assert.equal(ended, true, 'no pass after every mission has points');
    assert.deepEqual(told, ['l', moonKey('l'), 'a', 'broken', 'late']);
    assert.equal(state.track(moonKey('l')), moon);
  });

  test('retry passes never run two at once, take a new list at the next pass and start again for it', async () => {
    const { state, loader, src, sleeps, wake } = setup([mission('a'), mission('b')], {
      a: (n) => (n < 2 ? [] : pts(1)),
      b: [],
      c: pts(3),
      d: [],
    });
    loader.retryMissing();
    loader.retryMissing();
    assert.deepEqual(sleeps, [3000]);
    await wake();
    assert.deepEqual(src.calls, ['a', 'b']);
    loader.retryMissing();
    assert.deepEqual(sleeps, [3000, 6000], 'a call while passes are under way starts none');

    // Between passes b gets its points elsewhere (the selection's polling) and a new list
    // brings c.
    state.storeTrack('b', pts(2));
    state.setMissions([mission('a'), mission('b'), mission('c')]);
    loader.retryMissing();
    await wake();
    assert.deepEqual(src.calls, ['a', 'b', 'a', 'c'], 'the new list, without the mission that has its points');
    assert.deepEqual(sleeps, [3000, 6000], 'every mission has points: the passes ended');

    loader.retryMissing();
    assert.deepEqual(sleeps, [3000, 6000], 'nothing left to ask');
    state.setMissions([mission('a'), mission('d')]);
    loader.retryMissing();
    assert.deepEqual(sleeps, [3000, 6000, 3000], 'a new mission without points starts them again');
    await wake();
    assert.deepEqual(src.calls.slice(4), ['d']);
    assert.deepEqual(sleeps, [3000, 6000, 3000, 6000]);
  });

  test('news brings the next pass forward: a gap ends at once, a running pass is followed by the next', async () => {
    let answerB;
    const { loader, src, sleeps, wakeLast } = setup([mission('a'), mission('b')], {
      a: (n) => (n < 2 ? [] : pts(1)),
      b: (n) => (n === 2 ? new Promise((resolve) => (answerB = resolve)) : n < 4 ? [] : pts(2)),
    });
    let ended = false;
    loader.retryMissing().then(() => {
      ended = true;
    });
    loader.retryMissing({ atOnce: true });
    await settle();
    assert.deepEqual([src.calls, sleeps], [['a', 'b'], [3000, 6000]], 'the first gap cut short');

    loader.retryMissing({ atOnce: true });
    await settle();
    assert.deepEqual(src.calls, ['a', 'b', 'a', 'b'], 'the second gap cut short; b answers late');
    loader.retryMissing({ atOnce: true });
    loader.retryMissing();
    await settle();
    assert.deepEqual(src.calls, ['a', 'b', 'a', 'b'], 'never a second pass beside the running one');

    answerB([]);
    await settle();
    assert.deepEqual(src.calls, ['a', 'b', 'a', 'b', 'b'], 'the next pass right after it, for b alone');
    assert.deepEqual(sleeps, [3000, 6000, 24000], 'and the gaps go on');
    await wakeLast();
    assert.deepEqual(src.calls.slice(5), ['b']);
    assert.equal(ended, true);

    loader.retryMissing({ atOnce: true });
    assert.deepEqual(sleeps, [3000, 6000, 24000], 'every mission has points: nothing to bring forward');
  });

  test('news with no passes under way starts one at once, in the place of the first gap', async () => {
    const { loader, src, sleeps, wake } = setup([mission('a')], { a: (n) => (n < 3 ? [] : pts(1)) });
    loader.retryMissing({ atOnce: true });
    await settle();
    assert.deepEqual([src.calls, sleeps], [['a'], [6000]]);
    await wake();
    assert.deepEqual([src.calls, sleeps], [['a', 'a'], [6000, 12000]]);
    await wake();
    assert.deepEqual(src.calls, ['a', 'a', 'a']);
  });

  test('a retry pass shows the points of the selected mission, and only of it', async () => {
    const moon = pts(8);
    const missions = [lunar('l'), mission('other')];
    const { state, loader, shown, wake } = setup(missions, {
      l: (n) => (n === 1 ? new Error('down') : pts(2)),
      [moonKey('l')]: moon,
      other: pts(5),
    });
    state.selectMission('l'); // its polling ends at the failed request
    await settle();
    loader.retryMissing();
    await wake();
    assert.deepEqual(shown, [['l', state.track('l'), moon]]);
    assert.equal(state.hasTrack('other'), true);
  });

  test('the refresh asks for the selected active mission and keeps the held lists when nothing changed', async () => {
    const held = pts(1, 2);
    const heldMoon = pts(5);
    const { state, loader, src, shown } = setup([lunar('l'), mission('past', { status: 'past' })], {
      l: () => pts(1, 2),
      [moonKey('l')]: () => pts(5),
    });
    state.storeTrack('l', held);
    state.storeTrack(moonKey('l'), heldMoon);
    state.selectMission('l');
    await loader.refreshSelected();
    assert.deepEqual(src.calls, ['l', moonKey('l')]);
    assert.equal(shown[0][1], held, 'the held track itself');
    assert.equal(shown[0][2], heldMoon, 'the held Moon track itself');

    src.answers.l = pts(1, 3);
    src.answers[moonKey('l')] = new Error('no moon');
    await loader.refreshSelected();
    assert.deepEqual(shown[1][1], pts(1, 3));
    assert.equal(state.track('l'), shown[1][1]);
    assert.equal(shown[1][2], heldMoon, 'a failed Moon request keeps the cached one');

    src.answers.l = [];
    await loader.refreshSelected();
    assert.equal(shown.length, 2, 'an empty answer changes nothing');

    src.calls.length = 0;
    state.selectMission('past');
    await settle();
    src.calls.length = 0;
    await loader.refreshSelected();
    assert.deepEqual(src.calls, [], 'only an active mission is refreshed');
  });
});
