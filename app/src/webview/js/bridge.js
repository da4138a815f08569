// The command bridge of the app's pages, installed in the top frame before any page script runs.
// At each load it draws a secret that only this closure holds and registers it as the first
// message of the document; the shell refuses every call that does not carry it, so a subframe
// that posts to the channel itself gets no command.
(() => {
  if (Object.prototype.hasOwnProperty.call(window, '__VANTOREL_INTERNALS__')) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantorel;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  // Taken now, before a page script could replace them.
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const words = new Uint32Array(4);
  crypto.getRandomValues(words);
  const secret = Array.from(words, (w) => w.toString(16).padStart(8, '0')).join('');
  post({ register: secret }).catch(() => {});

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

  // The arguments travel as JSON text (raw bytes as they are): the channel never copies a deep
  // or cyclic object graph.
  const body = (cmd, args) => {
    if (args instanceof ArrayBuffer) return new Uint8Array(args);
    if (ArrayBuffer.isView(args)) return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    if (args === undefined || args === null) return '{}';
    let text;
    try {
      text = stringify(args);
    } catch (e) {
      const why = e && e.message ? e.message : String(e);
      throw `invalid args for command ${cmd}: they cannot be written as JSON (${why})`;
    }
    return text === undefined ? '{}' : text;
  };

  // One answer per call: the command's JSON value, or a rejection with a string.
  const invoke = (cmd, args = {}) =>
    new Promise((resolve, reject) => {
      const name = String(cmd);
      let sent;
      try {
        sent = body(name, args);
      } catch (e) {
        reject(e);
        return;
      }
      post({ cmd: name, args: sent, secret }).then(
        (reply) => {
          let answer;
          try {
            answer = parse(reply);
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
