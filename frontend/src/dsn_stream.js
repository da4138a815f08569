// The DSN status stream over a WebSocket, for a page running without the desktop shell.
const FIRST_DELAY_MS = 1000;
const MAX_DELAY_MS = 60000;

// "ws:" or "wss:" after the page's own scheme, its host and port, path /ws/dsn.
export function dsnStreamUrl(location) {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  return `${scheme}//${location.host}/ws/dsn`;
}

// Calls `callback` with every message read as JSON; reconnects for ever after each close,
// waiting the current delay times 0.5 to 1.5, the delay doubling up to a minute and starting
// over at every open.
export function openDsnStream(
  url,
  callback,
  { WebSocketImpl = globalThis.WebSocket, schedule = globalThis.setTimeout, random = Math.random } = {},
) {
  let delay = FIRST_DELAY_MS;
  const connect = () => {
    const socket = new WebSocketImpl(url);
    socket.onopen = () => {
      delay = FIRST_DELAY_MS;
    };
    socket.onmessage = (event) => {
      try {
        callback(JSON.parse(event.data));
      } catch {
        // A bad message or a failing callback costs that message only.
      }
    };
    socket.onclose = () => {
      schedule(connect, delay * (0.5 + random()));
      delay = Math.min(delay * 2, MAX_DELAY_MS);
    };
  };
  connect();
}
