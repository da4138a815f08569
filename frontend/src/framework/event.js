// Events pushed by the native side. The handler gets {event, id, payload}.
import { invoke, transformCallback, unregisterCallback } from './core.js';

export async function listen(event, handler) {
  const callbackId = transformCallback(handler);
  let eventId;
  try {
    eventId = await invoke('plugin:event|listen', {
      event,
      target: { kind: 'Any' },
      handler: callbackId,
    });
  } catch (e) {
    unregisterCallback(callbackId);
    throw e;
  }
  return async () => {
    unregisterCallback(callbackId);
    await invoke('plugin:event|unlisten', { event, eventId });
  };
}
