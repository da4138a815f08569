// The page's one state: the missions, the trajectory cache, the selection and the latest DSN
// status. Its setters are the only way in, and each tells the listeners of its kind of change:
//   'missions'   a new mission list
//   'selection'  a mission was selected (again or anew)
//   'dsn'        a new DSN status
//   'tracks'     points were stored under a key (a mission id or a Moon key): the key
//   'track'      new points to show for the selected mission: { mission, points, moon }

export const moonKey = (id) => `${id}-moon`;

// A failing listener is reported and does not stop the ones after it.
function tell(listeners, kind, change) {
  for (const entry of listeners) {
    if (entry.kind !== kind) continue;
    try {
      entry.listener(change);
    } catch (err) {
      console.error(err);
    }
  }
}

export function createPageState() {
  let missions = [];
  // A mission id (or its Moon key) to a non-empty list of points.
  const cache = new Map();
  let selectedId = null;
  let dsnStatus = null;
  const listeners = [];

  const findMission = (id) => missions.find((m) => m.id === id);

  return {
    // Listeners run in the order they were added.
    on(kind, listener) {
      listeners.push({ kind, listener });
    },

    missions: () => missions,
    findMission,
    track: (key) => cache.get(key),
    hasTrack: (key) => cache.has(key),
    selectedId: () => selectedId,
    selectedMission: () => findMission(selectedId),
    dsnStatus: () => dsnStatus,

    setMissions(list) {
      missions = list;
      tell(listeners, 'missions');
    },

    selectMission(id) {
      selectedId = id;
      tell(listeners, 'selection');
    },

    setDsnStatus(status) {
      dsnStatus = status;
      tell(listeners, 'dsn');
    },

    // Keeps `points` under `key` when there are any.
    storeTrack(key, points) {
      if (points.length === 0) return;
      cache.set(key, points);
      tell(listeners, 'tracks', key);
    },

    // An answer that comes back after another mission was selected stays in the cache and off
    // the screen.
    showTrack(mission, points, moon) {
      if (selectedId !== mission.id) return;
      tell(listeners, 'track', { mission, points, moon });
    },
  };
}
