// Command calls over the bridge object that the shell puts on the page.
const BRIDGE = '__VANTOREL_INTERNALS__';

function bridge() {
  return window[BRIDGE];
}

// Fulfils with the command's JSON answer, rejects with its error text.
export function invoke(cmd, args = {}) {
  const internals = bridge();
  if (!internals) return Promise.reject(`no bridge for ${cmd}`);
  return internals.invoke(cmd, args);
}

export function transformCallback(fn, once = false) {
  return bridge().transformCallback(fn, once);
}

export function unregisterCallback(id) {
  bridge()?.unregisterCallback(id);
}
