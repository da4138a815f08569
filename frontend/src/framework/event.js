// Event subscription: the shell delivers each emit to the registered callback.
import { invoke, transformCallback, unregisterCallback } from './core.js';

// Resolves to a function that ends the subscription.
export async function listen(event, handler) {
  const handlerId = transformCallback(handler);
  let eventId;
  try {
    eventId = await invoke('plugin:event|listen', { event, target: { kind: 'Any' }, handler: handlerId });
  } catch (err) {
    unregisterCallback(handlerId);
    throw err;
  }
  return () => {
    unregisterCallback(handlerId);
    return invoke('plugin:event|unlisten', { event, eventId });
  };
}
