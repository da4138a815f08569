// The mission cards of the sidebar: markup from the page state, then the clicks.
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

function metricsHtml(mission, points) {
  const p = pointAtNow(points);
  const items = [
    `<span>${formatDistance(pointDistance(p))} from ${frameWord(mission)}</span>`,
    `<span>${formatSpeed(p.speed_km_s)}</span>`,
  ];
  const a = p.acceleration_km_s2;
  if (a != null) {
    const [cls, word] = a >= 0 ? ['accel-positive', 'accel'] : ['accel-negative', 'decel'];
    items.push(`<span class="${cls}">${word}: ${accelMagnitude(a)}</span>`);
  }
  return `<div class="card-metrics">${items.join('')}</div>`;
}

function dsnHtml(contacts) {
  const [first] = contacts;
  let text = `DSN: ${escapeHtml(first.station)} ${escapeHtml(first.dish)}`;
  if (contacts.length > 1) text += ` +${contacts.length - 1}`;
  if (first.rtlt != null && first.rtlt !== 0) text += ` · ${formatDuration(first.rtlt)} RTLT`;
  return `<div class="card-dsn">${text}</div>`;
}

function nextMilestoneHtml(mission) {
  const next = mission.milestones.find(
    (m) => effectiveMilestoneStatus(m, mission.launch_date) === 'upcoming',
  );
  if (!next) return '';
  const countdown = formatCountdown(mission.launch_date, next.met_seconds, next.date);
  const tail = countdown ? ` <span class="milestone-countdown">T-${escapeHtml(countdown)}</span>` : '';
  return `<div class="card-milestone">Next: ${escapeHtml(next.name)}${tail}</div>`;
}

function cardHtml(mission, { cache, dsnStatus, selectedId }) {
  const selected = mission.id === selectedId;
  const points = cache.get(mission.id);
  const contacts = dsnContactsFor(mission.dsn_target_name, dsnStatus);
  const parts = [
    `<div class="card-header"><span class="name">${escapeHtml(mission.name)}</span>` +
      `<span class="status" style="color: ${statusColor(mission.status)}">` +
      `${escapeHtml(statusLabel(mission.status))}</span></div>`,
    `<div class="card-destination">${escapeHtml(mission.destination)}</div>`,
    points ? metricsHtml(mission, points) : '',
    mission.status === 'active' ? `<div class="card-met">${formatMet(mission.launch_date)}</div>` : '',
    contacts.length ? dsnHtml(contacts) : '',
    nextMilestoneHtml(mission),
    selected ? '<button class="card-details-btn">Details &#9654;</button>' : '',
  ];
  const cls = selected ? 'mission-card selected' : 'mission-card';
  return `<div class="${cls}" data-id="${escapeHtml(mission.id)}">${parts.join('')}</div>`;
}

// Redraws every card into `container`. `onSelect(id)` runs for a card click, `onDetails()` for
// the details button, which does not count as a click on its card.
export function drawCards(container, state, { onSelect, onDetails }) {
  container.innerHTML = state.missions.map((m) => cardHtml(m, state)).join('');
  for (const card of container.querySelectorAll('.mission-card')) {
    card.addEventListener('click', () => onSelect(card.dataset.id));
  }
  container.querySelector('.card-details-btn')?.addEventListener('click', (e) => {
    e.stopPropagation();
    onDetails();
  });
}
