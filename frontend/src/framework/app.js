// Application information.
import { invoke } from './core.js';

export function getVersion() {
  return invoke('plugin:app|version');
}
