// Entry of the page's script.
import { wireControls } from './controls.js';
import { listenDetail } from './detail_visibility.js';
import { installKeyHandlers } from './keys.js';
import { boot } from './startup.js';

installKeyHandlers();
listenDetail();
document.addEventListener('DOMContentLoaded', boot);
document.addEventListener('DOMContentLoaded', wireControls);
