// The shell's bridge object as a test double, installed before the page's scripts run.
// Runs inside the page: it must not use anything from the module around it.
// `hold`: ids whose trajectory calls wait from the start, as after `hold(id)`.
export function installFakeBridge({ missions, trajectories, version = '0.5.2', hold = [] }) {
  const callbacks = new Map();
  const listeners = [];
  const held = new Map(hold.map((id) => [id, []]));
  const calls = [];
  let nextId = 1;
  let eventId = 1;
  const copy = (value) => JSON.parse(JSON.stringify(value));

  function trajectory(id) {
    if (held.has(id)) return new Promise((resolve) => held.get(id).push(resolve));
    return Promise.resolve(copy(trajectories[id] ?? []));
  }

  const commands = {
    get_missions: () => Promise.resolve(copy(missions)),
    get_trajectory: (args) => trajectory(args.missionId),
    fetch_latest_version: () => Promise.resolve('0.5.2'),
    'plugin:app|version': () => (version == null ? Promise.reject('not allowed') : Promise.resolve(version)),
    'plugin:window|close': () => Promise.resolve(null),
    'plugin:event|listen': (args) => {
      listeners.push({ event: args.event, handler: args.handler });
      return Promise.resolve(eventId++);
    },
  };

  window.__VANTOREL_INTERNALS__ = {
    invoke(cmd, args = {}) {
      calls.push({ cmd, args: copy(args) });
      const command = commands[cmd];
      return command ? command(args) : Promise.reject(`Command ${cmd} not found`);
    },
    transformCallback(fn, once = false) {
      const id = nextId++;
      callbacks.set(id, { fn, once });
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    runCallback(id, data) {
      const entry = callbacks.get(id);
      if (!entry) return;
      if (entry.once) callbacks.delete(id);
      entry.fn(data);
    },
  };

  // The test's handle on the double.
  window.__fake = {
    calls,
    commandCount: (cmd) => calls.filter((c) => c.cmd === cmd).length,
    trajectoryCalls: (id) => calls.filter((c) => c.cmd === 'get_trajectory' && c.args.missionId === id).length,
    emit(event, payload) {
      for (const l of listeners.filter((x) => x.event === event)) {
        window.__VANTOREL_INTERNALS__.runCallback(l.handler, { event, id: 1, payload });
      }
    },
    setMissions(list) {
      missions = list;
    },
    setTrajectory(id, points) {
      trajectories[id] = points;
    },
    // Calls for `id` wait until `release(id)`, which answers them with the track known then.
    hold(id) {
      held.set(id, []);
    },
    release(id) {
      const waiting = held.get(id) ?? [];
      held.delete(id);
      for (const resolve of waiting) resolve(copy(trajectories[id] ?? []));
    },
  };
}

// Counts full-canvas clears, one per drawn frame, in every canvas of the page, and notes every
// refusal of the page's script policy.
export function watchPage() {
  window.__policyViolations = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    window.__policyViolations.push(`${e.effectiveDirective} ${e.blockedURI}`);
  });
  window.__draws = 0;
  const clear = CanvasRenderingContext2D.prototype.clearRect;
  CanvasRenderingContext2D.prototype.clearRect = function (...args) {
    window.__draws += 1;
    return clear.apply(this, args);
  };
}
