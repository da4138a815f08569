// The framework's script interface as a page global, on top of the bridge.
(() => {
  const internals = window.__VANTOREL_INTERNALS__;
  if (!internals || Object.prototype.hasOwnProperty.call(window, '__VANTOREL__')) return;
  const invoke = (cmd, args = {}) => internals.invoke(cmd, args);

  const listen = async (event, handler) => {
    const callbackId = internals.transformCallback(handler);
    let eventId;
    try {
      eventId = await invoke('plugin:event|listen', { event, target: { kind: 'Any' }, handler: callbackId });
    } catch (e) {
      internals.unregisterCallback(callbackId);
      throw e;
    }
    return async () => {
      internals.unregisterCallback(callbackId);
      await invoke('plugin:event|unlisten', { event, eventId });
    };
  };

  const currentWindow = Object.freeze({
    label: 'main',
    close: () => invoke('plugin:window|close'),
  });

  const api = Object.freeze({
    core: Object.freeze({ invoke }),
    event: Object.freeze({ listen }),
    app: Object.freeze({ getVersion: () => invoke('plugin:app|version') }),
    window: Object.freeze({ getCurrentWindow: () => currentWindow }),
  });
  Object.defineProperty(window, '__VANTOREL__', { value: api, writable: false, configurable: false });
})();
