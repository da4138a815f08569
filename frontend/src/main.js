// Entry of the page's script.
import { wireControls } from './controls.js';
import { installKeyHandlers } from './keys.js';
import { boot } from './startup.js';

installKeyHandlers();
document.addEventListener('DOMContentLoaded', boot);
document.addEventListener('DOMContentLoaded', wireControls);
