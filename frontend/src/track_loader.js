// The trajectories' requests: all missions at start, the retry passes, the polling of a selected
// mission without points and the refresh of the selected active mission. Answers go into the
// page state through its setters; a failed request stores nothing.
import { moonKey } from './page_state.js';
import { sameTrack } from './same_track.js';

const POLL_DELAY_MS = 1000;
// The first retry pass follows the start by RETRY_FIRST_MS; each next one follows the end of the
// one before by twice the last gap, at most RETRY_GAP_MAX_MS. News from the service (a new list,
// stored tracks) brings the next pass forward. The service
// fills its cache only at the end of its first run, a minute or more after its start, so one
// pass a few seconds in finds nothing.
export const RETRY_FIRST_MS = 3000;
export const RETRY_GAP_MAX_MS = 60000;

const isLunar = (mission) => mission.mission_type === 'crewed_lunar';
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// `fetchTrajectory(key)` resolves to a list of points or rejects; `sleep(ms)` resolves later.
export function createTrackLoader(state, fetchTrajectory, sleep = wait) {
  // The Moon track of a crewed lunar mission; a failure counts as empty.
  async function loadMoon(mission) {
    if (!isLunar(mission)) return [];
    const moon = await fetchTrajectory(moonKey(mission.id)).catch(() => []);
    state.storeTrack(moonKey(mission.id), moon);
    return moon;
  }

  // The mission's own track and, when it has points, its Moon track. Rejects when the own fetch
  // fails.
  async function loadTrack(mission) {
    const points = await fetchTrajectory(mission.id);
    state.storeTrack(mission.id, points);
    const moon = points.length > 0 ? await loadMoon(mission) : [];
    return { points, moon };
  }

  // The cached track for `key` when `points` holds the same records (the canvas keeps caches
  // by the arrays), else `points`.
  function heldIfSame(key, points) {
    const held = state.track(key);
    return held && sameTrack(held, points) ? held : points;
  }

  const cachedMoon = (id) => state.track(moonKey(id)) ?? [];

  // Tested before each request: another selection ends the polling.
  async function pollUntilPoints(mission) {
    while (state.selectedId() === mission.id) {
      let track;
      try {
        track = await loadTrack(mission);
      } catch {
        return;
      }
      if (track.points.length > 0) {
        state.showTrack(mission, track.points, track.moon);
        return;
      }
      await sleep(POLL_DELAY_MS);
    }
  }

  const missing = () => state.missions().filter((m) => !state.hasTrack(m.id));

  // One request at a time, in list order; a mission that got its points meanwhile (by the
  // selection's polling) is not asked again.
  async function retryPass(missions) {
    for (const mission of missions) {
      if (state.hasTrack(mission.id)) continue;
      let track;
      try {
        track = await loadTrack(mission);
      } catch {
        continue;
      }
      if (track.points.length > 0) state.showTrack(mission, track.points, cachedMoon(mission.id));
    }
  }

  let retrying = false;
  // While passes are under way: `hurry()` ends the gap being waited out, `hurried` asks for a
  // pass right after the one that runs.
  let hurry = null;
  let hurried = false;

  function gapOf(ms) {
    return new Promise((resolve) => {
      hurry = resolve;
      sleep(ms).then(resolve);
    }).finally(() => {
      hurry = null;
    });
  }

  async function retryMissing({ atOnce = false } = {}) {
    if (retrying) {
      if (!atOnce) return;
      if (hurry) hurry();
      else hurried = true;
      return;
    }
    if (missing().length === 0) return;
    retrying = true;
    hurried = atOnce;
    try {
      for (let gap = RETRY_FIRST_MS; ; gap = Math.min(2 * gap, RETRY_GAP_MAX_MS)) {
        if (!hurried) await gapOf(gap);
        hurried = false;
        await retryPass(missing());
        if (missing().length === 0) return;
      }
    } finally {
      retrying = false;
      hurried = false;
    }
  }

  return {
    // Every mission's track at once; resolves when all requests have ended.
    loadAll(missions) {
      return Promise.all(missions.map((m) => loadTrack(m).catch(() => {})));
    },

    // A selected mission without cached points is asked for them once a second.
    onSelection() {
      const mission = state.selectedMission();
      if (mission && !state.hasTrack(mission.id)) pollUntilPoints(mission);
    },

    // Retry passes over the missions of the list without points, until none is left; the
    // first one after a gap of RETRY_FIRST_MS, or at once with `{ atOnce: true }`. While passes
    // are under way a call does nothing, or with `atOnce` brings the next pass forward: the gap
    // being waited out ends, or a pass that runs is followed by the next at once. Each pass
    // takes the list as it is then; the gaps after it go on as before.
    retryMissing,

    async refreshSelected() {
      const mission = state.selectedMission();
      if (!mission || mission.status !== 'active') return;
      let points;
      try {
        points = await fetchTrajectory(mission.id);
      } catch {
        return;
      }
      if (points.length === 0) return;
      points = heldIfSame(mission.id, points);
      state.storeTrack(mission.id, points);
      let moon = [];
      if (isLunar(mission)) {
        // Here a failed Moon request keeps the cached track.
        moon = await fetchTrajectory(moonKey(mission.id)).catch(() => cachedMoon(mission.id));
        moon = heldIfSame(moonKey(mission.id), moon);
        state.storeTrack(moonKey(mission.id), moon);
      }
      state.showTrack(mission, points, moon);
    },
  };
}
