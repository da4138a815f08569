// The sliding detail panel of one mission: markup, then the back button, handle and crew toggle.
import {
  escapeHtml,
  formatCountdown,
  formatDistance,
  formatDuration,
  formatMet,
  formatSpeed,
  statusColor,
  statusLabel,
} from './format.js';
import {
  accelMagnitude,
  dsnContactsFor,
  effectiveMilestoneStatus,
  frameWord,
  pointAtNow,
  pointDistance,
} from './mission_facts.js';

const SWIPE_CLOSE_PX = 40;

// Only web addresses become links: the address comes from a possibly remote mission list.
export function isWebAddress(text) {
  if (typeof text !== 'string' || text === '') return false;
  try {
    const { protocol } = new URL(text);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

function section(label, body) {
  return `<div class="detail-section"><div class="detail-label">${label}</div>${body}</div>`;
}

function stat(label, value) {
  return `<div class="stat"><div class="stat-label">${label}</div><div class="stat-value">${value}</div></div>`;
}

function overviewHtml(mission) {
  const link = isWebAddress(mission.info_url)
    ? `<a class="detail-link" href="${escapeHtml(mission.info_url)}" target="_blank" ` +
      `rel="noopener noreferrer">Mission Info &rarr;</a>`
    : '';
  return section('Overview', `<p class="detail-desc">${escapeHtml(mission.description)}</p>${link}`);
}

function stateHtml(mission, point) {
  if (!point) {
    return section(
      'Current State',
      '<p class="detail-empty">Trajectory data unavailable for this mission.</p>',
    );
  }
  const cells = [
    stat(`Distance (${frameWord(mission)})`, formatDistance(pointDistance(point))),
    stat('Velocity', formatSpeed(point.speed_km_s)),
  ];
  const a = point.acceleration_km_s2;
  if (a != null) cells.push(stat(a >= 0 ? 'Accel' : 'Decel', accelMagnitude(a)));
  if (mission.status === 'active') cells.push(stat('MET', formatMet(mission.launch_date)));
  const position = [point.x, point.y, point.z].map((v) => (v / 1e6).toFixed(1)).join(', ');
  cells.push(stat('Position', `${position} M km`));
  return section('Current State', `<div class="stats-grid">${cells.join('')}</div>`);
}

function contactsHtml(contacts) {
  const rows = contacts.map(
    (c) =>
      `<div class="dsn-detail-row"><span class="dsn-detail-dish">${escapeHtml(c.dish)}</span>` +
      `<span>${escapeHtml(c.station)}</span>` +
      `<span>${c.rtlt != null && c.rtlt !== 0 ? formatDuration(c.rtlt) : '—'}</span></div>`,
  );
  return section('DSN Contacts', rows.join(''));
}

function crewHtml(crew, open) {
  const cards = crew.map(
    (m) =>
      `<div class="crew-card"><div class="crew-name">${escapeHtml(m.name)}</div>` +
      `<div class="crew-role">${escapeHtml(m.role)}</div>` +
      `<div class="crew-agency">${escapeHtml(m.agency)} · ${escapeHtml(m.nationality)}</div>` +
      `<div class="crew-bio">${escapeHtml(m.bio)}</div></div>`,
  );
  return (
    `<div class="detail-section"><div class="detail-label crew-toggle" data-toggle="crew-list">` +
    `Crew <span class="toggle-arrow${open ? ' open' : ''}">&#9654;</span></div>` +
    `<div class="crew-grid${open ? '' : ' collapsed'}" id="crew-list">${cards.join('')}</div></div>`
  );
}

const TIMELINE_LOOK = {
  completed: ['milestone-completed', '●'],
  in_progress: ['milestone-active', '◉'],
};

function timelineHtml(mission) {
  const items = mission.milestones.map((m) => {
    const status = effectiveMilestoneStatus(m, mission.launch_date);
    const [cls, icon] = TIMELINE_LOOK[status] ?? ['milestone-upcoming', '○'];
    let name = escapeHtml(m.name);
    if (status === 'upcoming') {
      const countdown = formatCountdown(mission.launch_date, m.met_seconds, m.date);
      if (countdown) name += ` <span class="milestone-countdown">T-${escapeHtml(countdown)}</span>`;
    }
    return (
      `<div class="timeline-item ${cls}"><span class="timeline-icon">${icon}</span>` +
      `<div class="timeline-content"><div class="timeline-name">${name}</div>` +
      `<div class="timeline-desc">${escapeHtml(m.description)}</div></div></div>`
    );
  });
  return section('Timeline', `<div class="timeline">${items.join('')}</div>`);
}

function panelHtml(mission, points, dsnStatus, crewOpen) {
  const point = points.length ? pointAtNow(points) : null;
  const contacts = dsnContactsFor(mission.dsn_target_name, dsnStatus);
  return [
    '<div class="detail-handle" id="detail-handle"><div class="detail-handle-bar"></div></div>',
    `<div class="detail-header"><button class="detail-back" id="detail-back-btn">&larr;</button>` +
      `<h2 class="detail-name">${escapeHtml(mission.name)}</h2>` +
      `<span class="detail-status" style="color: ${statusColor(mission.status)}">` +
      `${escapeHtml(statusLabel(mission.status))}</span></div>`,
    overviewHtml(mission),
    stateHtml(mission, point),
    contacts.length ? contactsHtml(contacts) : '',
    mission.crew.length ? crewHtml(mission.crew, crewOpen) : '',
    mission.milestones.length ? timelineHtml(mission) : '',
  ].join('');
}

function wire(panel, missionId) {
  const close = () => panel.classList.remove('visible');
  panel.querySelector('#detail-back-btn').addEventListener('click', (e) => {
    e.preventDefault();
    e.stopPropagation();
    close();
  });
  const handle = panel.querySelector('#detail-handle');
  let startX = 0;
  handle.addEventListener('touchstart', (e) => {
    startX = e.touches[0].clientX;
  });
  handle.addEventListener('touchend', (e) => {
    if (e.changedTouches[0].clientX - startX > SWIPE_CLOSE_PX) close();
  });
  handle.addEventListener('click', close);
  for (const toggle of panel.querySelectorAll('.crew-toggle')) {
    toggle.addEventListener('click', () => {
      const grid = panel.ownerDocument.getElementById(toggle.dataset.toggle);
      grid?.classList.toggle('collapsed');
      toggle.querySelector('.toggle-arrow')?.classList.toggle('open');
      if (grid && !grid.classList.contains('collapsed')) panel.dataset.crewOpen = missionId;
      else delete panel.dataset.crewOpen;
    });
  }
}

// Redraws the panel's content; whether the panel is open stays as it was. A crew list the user
// opened stays open while the panel keeps showing that mission (it is redrawn every few seconds).
export function drawDetailPanel(panel, mission, points, dsnStatus) {
  const crewOpen = panel.dataset.crewOpen === mission.id;
  if (!crewOpen) delete panel.dataset.crewOpen;
  panel.innerHTML = panelHtml(mission, points, dsnStatus, crewOpen);
  wire(panel, mission.id);
}
