// The rows of the detail panel, each made once and updated in place: a state cell, a DSN
// contact, a crew card and a timeline item.
import { createPiece, element, setClass, setText, syncList, updatePiece } from './dom.js';
import { MISSING, displayText, formatCountdown, formatDuration, isFiniteNumber } from './format.js';
import { effectiveMilestoneStatus } from './mission_facts.js';
import { createNameLine, updateNameLine } from './milestone_line.js';

export function createStat(doc) {
  const root = element(doc, 'div', 'stat');
  const label = element(doc, 'div', 'stat-label');
  const value = element(doc, 'div', 'stat-value');
  root.append(label, value);
  return { root, label, value };
}

// A value breaks only after the commas of a list of numbers, never between a number and its
// unit.
const createValuePart = (doc) => createPiece(doc, 'stat-part');
const updateValuePart = (piece, text) => updatePiece(piece, text, ', ');

export function updateStat(cell, [label, value]) {
  setText(cell.label, label);
  syncList(cell.value, value.split(', '), createValuePart, updateValuePart);
}

export function createContact(doc) {
  const root = element(doc, 'div', 'dsn-detail-row');
  const dish = element(doc, 'span', 'dsn-detail-dish');
  const station = element(doc, 'span');
  const rtlt = element(doc, 'span');
  root.append(dish, station, rtlt);
  return { root, dish, station, rtlt };
}

export function updateContact(row, contact) {
  setText(row.dish, displayText(contact.dish));
  setText(row.station, displayText(contact.station));
  const rtlt = contact.rtlt;
  setText(row.rtlt, isFiniteNumber(rtlt) && rtlt !== 0 ? formatDuration(rtlt) : MISSING);
}

export function createCrewCard(doc) {
  const root = element(doc, 'div', 'crew-card');
  const parts = {
    root,
    name: element(doc, 'div', 'crew-name'),
    role: element(doc, 'div', 'crew-role'),
    agency: element(doc, 'div', 'crew-agency'),
    bio: element(doc, 'div', 'crew-bio'),
  };
  root.append(parts.name, parts.role, parts.agency, parts.bio);
  return parts;
}

export function updateCrewCard(card, member) {
  setText(card.name, String(member.name));
  setText(card.role, String(member.role));
  setText(card.agency, `${member.agency} · ${member.nationality}`);
  setText(card.bio, String(member.bio));
}

const TIMELINE_LOOK = {
  completed: ['timeline-item milestone-completed', '●'],
  in_progress: ['timeline-item milestone-active', '◉'],
};
const UPCOMING_LOOK = ['timeline-item milestone-upcoming', '○'];

export function createMilestone(doc) {
  const root = element(doc, 'div', 'timeline-item');
  const icon = element(doc, 'span', 'timeline-icon');
  const content = element(doc, 'div', 'timeline-content');
  const name = createNameLine(doc, 'timeline-name');
  const desc = element(doc, 'div', 'timeline-desc');
  content.append(name.root, desc);
  root.append(icon, content);
  return { root, icon, name, desc };
}

export function updateMilestone(item, m, launchDate) {
  const status = effectiveMilestoneStatus(m, launchDate);
  const [cls, icon] = TIMELINE_LOOK[status] ?? UPCOMING_LOOK;
  setClass(item.root, cls);
  setText(item.icon, icon);
  const countdown = status === 'upcoming' ? formatCountdown(launchDate, m.met_seconds, m.date) : null;
  updateNameLine(item.name, String(m.name), countdown);
  setText(item.desc, String(m.description));
}
