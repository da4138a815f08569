// The command bridge of the app's pages, installed before any page script runs.
(() => {
  if (Object.prototype.hasOwnProperty.call(window, '__VANTOREL_INTERNALS__')) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantorel;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const callbacks = new Map();
  let nextId = 1;

  const transformCallback = (callback, once = false) => {
    const id = nextId++;
    callbacks.set(id, { callback, once });
    return id;
  };
  const unregisterCallback = (id) => {
    callbacks.delete(id);
  };
  const runCallback = (id, data) => {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.callback(data);
  };

  // One answer per call: the command's JSON value, or a rejection with a string.
  const invoke = (cmd, args = {}) =>
    new Promise((resolve, reject) => {
      let body = args;
      if (body instanceof ArrayBuffer) body = new Uint8Array(body);
      post({ cmd: String(cmd), args: body }).then(
        (reply) => {
          let answer;
          try {
            answer = JSON.parse(reply);
          } catch (e) {
            reject('invalid reply');
            return;
          }
          if (answer.ok) resolve(answer.value);
          else reject(answer.error);
        },
        (e) => reject(String(e && e.message ? e.message : e)),
      );
    });

  const internals = Object.freeze({ invoke, transformCallback, unregisterCallback, runCallback });
  Object.defineProperty(window, '__VANTOREL_INTERNALS__', {
    value: internals,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
