// Answers one Horizons API query from the made-up ephemeris: the JSON envelope with the
// vector-table text (positions and velocities, three lines per sample) that the API writes.
import { bodyName, stateVector } from './ephemeris_model.mjs';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const MAX_SAMPLES = 90_024;
const UNIT_MS = { m: 60_000, min: 60_000, h: 3_600_000, d: 86_400_000, y: 31_557_600_000 };
const SIGNATURE = { source: 'NASA/JPL Horizons API', version: '1.2' };
const RULE = '*'.repeat(79);

const pad = (n, w = 2) => String(n).padStart(w, '0');

// "A.D. 2026-Apr-01 22:36:21.1840 TDB" without the era and scale words.
export function calendarText(ms) {
    const d = new Date(ms);
    return `${d.getUTCFullYear()}-${MONTHS[d.getUTCMonth()]}-${pad(d.getUTCDate())} ` +
        `${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}.` +
        `${pad(d.getUTCMilliseconds(), 3)}0`;
}

// Julian date with nine decimals, as the table's first column.
export function julianText(ms) {
    return (2_440_587.5 + ms / 86_400_000).toFixed(9);
}

// "-6.045266445302831E+07" or " 4.493415946603902E+06": sign or blank, 16 digits, exponent of two.
export function numberText(v) {
    const [mantissa, exp] = Math.abs(v).toExponential(15).split('e');
    const e = Number(exp);
    return `${v < 0 ? '-' : ' '}${mantissa}E${e < 0 ? '-' : '+'}${pad(Math.abs(e))}`;
}

// '2024-01-01 00:01:09' (quotes optional, seconds and fraction optional) → ms, or undefined.
export function parseTime(text) {
    const m = /^'?\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?)?\s*'?$/
        .exec(text ?? '');
    if (!m) return undefined;
    const ms = Date.UTC(+m[1], +m[2] - 1, +m[3], +(m[4] ?? 0), +(m[5] ?? 0), +(m[6] ?? 0),
        Math.round(Number(m[7] ?? 0) * 1000));
    return Number.isFinite(ms) ? ms : undefined;
}

// "10m", "1h", "1d", "7d", "1 y" → a fixed step in ms; a bare count → that many equal intervals.
export function parseStep(text) {
    const m = /^'?\s*(\d+)\s*([a-z]*)\s*'?$/i.exec(text ?? '');
    if (!m || Number(m[1]) === 0) return undefined;
    if (m[2] === '') return { intervals: Number(m[1]) };
    const unit = UNIT_MS[m[2].toLowerCase()];
    return unit ? { stepMs: Number(m[1]) * unit } : undefined;
}

// "500@399", "@399" or "399" → 399.
export function parseCenter(text) {
    const m = /^'?(?:500)?@?(-?\d+)'?$/.exec(text ?? '');
    return m ? Number(m[1]) : undefined;
}

function sampleTimes(start, stop, step) {
    const times = [];
    if (step.intervals) {
        for (let k = 0; k <= step.intervals; k++) {
            times.push(start + Math.round(((stop - start) * k) / step.intervals));
        }
        return times;
    }
    for (let t = start; t <= stop && times.length <= MAX_SAMPLES; t += step.stepMs) times.push(t);
    return times;
}

function header(target, center, start, stop, step) {
    const stepLine = step.intervals ? `${step.intervals} steps` : `${step.stepMs / 60_000} minutes`;
    return [
        RULE,
        `Ephemeris / API_USER ${new Date().toUTCString()} / Horizons (loopback fixture)`,
        RULE,
        `Target body name: ${bodyName(target)} (${target})`,
        `Center body name: ${bodyName(center)} (${center})`,
        'Center-site name: BODY CENTER',
        RULE,
        `Start time      : A.D. ${calendarText(start)} TDB`,
        `Stop  time      : A.D. ${calendarText(stop)} TDB`,
        `Step-size       : ${stepLine}`,
        RULE,
        'Output units    : KM-S',
        'Output type     : GEOMETRIC cartesian states',
        'Output format   : 2 (position and velocity)',
        'Reference frame : Ecliptic of J2000.0',
        RULE,
        'JDTDB',
        '   X     Y     Z',
        '   VX    VY    VZ',
        RULE,
    ];
}

function table(target, center, times) {
    const lines = ['$$SOE'];
    for (const t of times) {
        const { position: p, velocity: v } = stateVector(target, center, t);
        lines.push(`${julianText(t)} = A.D. ${calendarText(t)} TDB `);
        lines.push(` X =${numberText(p[0])} Y =${numberText(p[1])} Z =${numberText(p[2])}`);
        lines.push(` VX=${numberText(v[0])} VY=${numberText(v[1])} VZ=${numberText(v[2])}`);
    }
    lines.push('$$EOE');
    return lines;
}

// The reply to one query (URLSearchParams): { status, body } with the JSON text as body.
export function horizonsReply(params) {
    const fail = (status, message) => ({
        status, body: JSON.stringify({ signature: SIGNATURE, message }),
    });
    if (params.get('format') !== 'json') return fail(400, "only format=json is served here");
    if (params.get('EPHEM_TYPE') !== 'VECTORS') return fail(400, 'only VECTORS are served here');
    const target = Number(params.get('COMMAND')?.replace(/'/g, ''));
    const center = parseCenter(params.get('CENTER'));
    const start = parseTime(params.get('START_TIME'));
    const stop = parseTime(params.get('STOP_TIME'));
    const step = parseStep(params.get('STEP_SIZE'));
    if (!Number.isInteger(target) || center === undefined || start === undefined ||
        stop === undefined || !step) {
        return fail(400, 'Cannot interpret COMMAND, CENTER, START_TIME, STOP_TIME or STEP_SIZE');
    }
    if (!stateVector(target, center, start)) {
        const result = `${RULE}\nNo ephemeris for target "${target}" or center "${center}"\n`;
        return { status: 200, body: JSON.stringify({ signature: SIGNATURE, result }) };
    }
    if (stop < start) {
        const result = `${RULE}\nCannot use STOP_TIME before START_TIME\n`;
        return { status: 200, body: JSON.stringify({ signature: SIGNATURE, result }) };
    }
    const times = sampleTimes(start, stop, step);
    if (times.length > MAX_SAMPLES) return fail(400, `Too many steps (limit ${MAX_SAMPLES})`);
    const result = [...header(target, center, start, stop, step), ...table(target, center, times),
        RULE, ''].join('\n');
    return { status: 200, body: JSON.stringify({ signature: SIGNATURE, result }) };
}
