import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { bindTrajectoryView } from '../../src/canvas_binding.js';
import { createPageState, moonKey } from '../../src/page_state.js';

const mission = (id, extra = {}) => ({ id, status: 'active', mission_type: 'probe', ...extra });
const pts = (n) => Array.from({ length: n }, (_, i) => ({ x: i }));

// A state whose every change is written down, with what the state held at that moment.
function recorded() {
  const state = createPageState();
  const log = [];
  for (const kind of ['missions', 'selection', 'dsn', 'tracks', 'track']) {
    state.on(kind, (change) => log.push({ kind, change, selected: state.selectedId() }));
  }
  return { state, log };
}

describe('page state', () => {
  test('each setter tells its own kind of change, after the new value is in place', () => {
    const { state, log } = recorded();
    const list = [mission('a'), mission('b')];
    state.setMissions(list);
    state.selectMission('b');
    state.selectMission('b');
    state.setDsnStatus({ stations: [] });
    state.storeTrack('a', pts(1));
    assert.deepEqual(log.map((e) => [e.kind, e.selected]), [
      ['missions', null],
      ['selection', 'b'],
      ['selection', 'b'],
      ['dsn', 'b'],
      ['tracks', 'b'],
    ]);
    assert.equal(state.missions(), list);
    assert.equal(state.selectedMission(), list[1]);
    assert.deepEqual(state.dsnStatus(), { stations: [] });
  });

  test('a selected id missing from the list has no mission', () => {
    const { state } = recorded();
    state.setMissions([mission('a')]);
    state.selectMission('gone');
    assert.equal(state.selectedId(), 'gone');
    assert.equal(state.selectedMission(), undefined);
  });

  test('storing a track keeps only non-empty lists and tells the key of each one kept', () => {
    const { state, log } = recorded();
    const held = pts(2);
    state.storeTrack('a', held);
    state.storeTrack('a', []);
    state.storeTrack('b', []);
    state.storeTrack(moonKey('a'), pts(1));
    assert.equal(state.track('a'), held);
    assert.equal(state.hasTrack('b'), false);
    assert.deepEqual(log.map((e) => [e.kind, e.change]), [
      ['tracks', 'a'],
      ['tracks', moonKey('a')],
    ]);
  });

  test('new points are shown only for the selected mission', () => {
    const { state, log } = recorded();
    const [a, b] = [mission('a'), mission('b')];
    state.setMissions([a, b]);
    state.selectMission('b');
    log.length = 0;
    const points = pts(1);
    state.showTrack(a, points, []);
    state.showTrack(b, points, []);
    assert.deepEqual(log, [{ kind: 'track', change: { mission: b, points, moon: [] }, selected: 'b' }]);
  });

  test('a failing listener does not stop the others', (t) => {
    t.mock.method(console, 'error', () => {});
    const state = createPageState();
    const heard = [];
    state.on('selection', () => {
      throw new Error('broken view');
    });
    state.on('selection', () => heard.push(state.selectedId()));
    state.selectMission('a');
    assert.deepEqual(heard, ['a']);
    assert.equal(console.error.mock.callCount(), 1);
  });
});

describe('trajectory view binding', () => {
  function bound() {
    const state = createPageState();
    const calls = [];
    const view = {
      setData: (m, points, moon) => calls.push(['setData', m.id, points, moon]),
      setMissionLoading: (m) => calls.push(['loading', m.id]),
    };
    bindTrajectoryView(state, view);
    return { state, calls };
  }

  test('a selection shows the cached track with its Moon, or the loading state', () => {
    const { state, calls } = bound();
    const track = pts(3);
    const moon = pts(2);
    state.setMissions([mission('lunar', { mission_type: 'crewed_lunar' }), mission('probe'), mission('empty')]);
    state.storeTrack('lunar', track);
    state.storeTrack(moonKey('lunar'), moon);
    state.storeTrack('probe', track);
    for (const id of ['lunar', 'probe', 'empty', 'unknown']) state.selectMission(id);
    assert.deepEqual(calls, [
      ['setData', 'lunar', track, moon],
      ['setData', 'probe', track, []],
      ['loading', 'empty'],
    ]);
    assert.equal(calls[0][2], track, 'the cached list itself');
  });

  test('new points reach the view only while their mission is selected', () => {
    const { state, calls } = bound();
    const [a, b] = [mission('a'), mission('b')];
    state.setMissions([a, b]);
    state.selectMission('a');
    state.selectMission('b');
    calls.length = 0;
    const points = pts(1);
    state.showTrack(a, points, []);
    state.showTrack(b, points, []);
    assert.deepEqual(calls, [['setData', 'b', points, []]]);
  });
});
