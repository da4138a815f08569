// A made-up but plausible ephemeris for the loopback Horizons server: planets on Kepler orbits,
// the Moon on a circle, and a path for each built-in spacecraft. Positions are ecliptic, in km,
// relative to the Sun; times are milliseconds since 1970 on the TDB scale.

const AU = 149_597_870.7;
const DAY_MS = 86_400_000;
const J2000_MS = Date.UTC(2000, 0, 1, 12, 0, 0);
const YEAR_DAYS = 365.256898;
const deg = (d) => (d * Math.PI) / 180;

const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
const scale = (a, k) => [a[0] * k, a[1] * k, a[2] * k];
const norm = (a) => Math.hypot(a[0], a[1], a[2]);

// Heliocentric position on an ellipse: semi-major axis in AU, eccentricity, longitude of
// perihelion and mean longitude at J2000 in degrees, inclination in degrees.
function kepler({ a, e, peri, meanLon, inc = 0, periodDays }) {
    const period = periodDays ?? YEAR_DAYS * a ** 1.5;
    return (t) => {
        const days = (t - J2000_MS) / DAY_MS;
        const m = deg(meanLon - peri) + (2 * Math.PI * days) / period;
        let ecc = m;
        for (let i = 0; i < 12; i++) ecc -= (ecc - e * Math.sin(ecc) - m) / (1 - e * Math.cos(ecc));
        const px = a * AU * (Math.cos(ecc) - e);
        const py = a * AU * Math.sqrt(1 - e * e) * Math.sin(ecc);
        const w = deg(peri);
        const x = px * Math.cos(w) - py * Math.sin(w);
        const y = px * Math.sin(w) + py * Math.cos(w);
        return [x, y * Math.cos(deg(inc)), y * Math.sin(deg(inc))];
    };
}

// A circle around another body: radius in km, period in days, longitude at J2000 in degrees.
function circle(parent, radius, periodDays, lon0, inc = 0) {
    return (t) => {
        const angle = deg(lon0) + (2 * Math.PI * (t - J2000_MS)) / (periodDays * DAY_MS);
        const local = [radius * Math.cos(angle), radius * Math.sin(angle) * Math.cos(deg(inc)),
            radius * Math.sin(angle) * Math.sin(deg(inc))];
        return add(parent(t), local);
    };
}

// Straight outward flight: direction (ecliptic longitude and latitude), distance at a date, speed.
function escape(lonDeg, latDeg, distanceAu, atMs, speedKmS) {
    const dir = [Math.cos(deg(latDeg)) * Math.cos(deg(lonDeg)),
        Math.cos(deg(latDeg)) * Math.sin(deg(lonDeg)), Math.sin(deg(latDeg))];
    return (t) => scale(dir, distanceAu * AU + (speedKmS * (t - atMs)) / 1000);
}

const sun = () => [0, 0, 0];
const earth = kepler({ a: 1.000001, e: 0.0167, peri: 102.94, meanLon: 100.46 });
const mars = kepler({ a: 1.523679, e: 0.0934, peri: 336.04, meanLon: 355.45, inc: 1.85 });
const jupiter = kepler({ a: 5.2026, e: 0.0484, peri: 14.75, meanLon: 34.4, inc: 1.3 });
const moon = circle(earth, 384_400, 27.321661, 218.3165, 5.145);

// A free-return loop: out from a parking orbit to a point 8,000 km beyond the Moon at the flyby,
// and back to Earth, bulging to opposite sides on the two legs. Near the flyby the path is drawn
// toward the moving Moon, so the closest approach falls at the flyby time.
function freeReturn(launchMs, flybyMs, returnMs) {
    const m = sub(moon(flybyMs), earth(flybyMs));
    const theta = Math.atan2(m[1], m[0]);
    const far = norm(m) + 8_000;
    const at = (r, angle) => [r * Math.cos(angle), r * Math.sin(angle), 0];
    const beyondMoon = (t) => {
        const g = sub(moon(t), earth(t));
        return scale(g, (norm(g) + 8_000) / norm(g));
    };
    const lerp = (a, b, w) => add(scale(a, 1 - w), scale(b, w));
    // Fast near Earth, slow near the Moon.
    const easeOut = (s) => 1 - (1 - s) * (1 - s);
    const geocentric = (t) => {
        if (t < launchMs) return at(6_700, theta + (2 * Math.PI * (t - launchMs)) / 5_400_000);
        if (t <= flybyMs) {
            const s = (t - launchMs) / (flybyMs - launchMs);
            const leg = at(6_700 + (far - 6_700) * easeOut(s), theta - 0.35 * Math.sin(Math.PI * s));
            return lerp(leg, beyondMoon(t), s ** 6);
        }
        if (t <= returnMs) {
            const u = (t - flybyMs) / (returnMs - flybyMs);
            const leg = at(far - (far - 6_500) * u * u, theta + 0.35 * Math.sin(Math.PI * u));
            return lerp(leg, beyondMoon(t), (1 - u) ** 6);
        }
        return at(6_500, theta);
    };
    return (t) => add(earth(t), geocentric(t));
}

// Around the Sun-Earth L2 point on a slow halo orbit.
function halo(t) {
    const e = earth(t);
    const out = scale(e, 1 / norm(e));
    const side = [-out[1], out[0], 0];
    const phase = (2 * Math.PI * (t - J2000_MS)) / (180 * DAY_MS);
    const offset = add(scale(out, 1_500_000), add(scale(side, 800_000 * Math.cos(phase)),
        [0, 0, 500_000 * Math.sin(phase)]));
    return add(e, offset);
}

const at2025 = Date.UTC(2025, 0, 1);
const ARTEMIS_LAUNCH = Date.UTC(2026, 3, 1, 22, 35, 12);
const ARTEMIS_FLYBY = Date.UTC(2026, 3, 6, 23, 1, 0);

// NAIF id → [name, position function].
const BODIES = new Map([
    [0, ['Solar System Barycenter', sun]],
    [10, ['Sun', sun]],
    [199, ['Mercury', kepler({ a: 0.387098, e: 0.2056, peri: 77.46, meanLon: 252.25, inc: 7 })]],
    [299, ['Venus', kepler({ a: 0.723332, e: 0.0068, peri: 131.6, meanLon: 181.98, inc: 3.4 })]],
    [399, ['Earth', earth]],
    [301, ['Moon', moon]],
    [499, ['Mars', mars]],
    [599, ['Jupiter', jupiter]],
    [-1024, ['Artemis II (spacecraft)',
        freeReturn(ARTEMIS_LAUNCH, ARTEMIS_FLYBY, ARTEMIS_LAUNCH + 9.05 * DAY_MS)]],
    [-170, ['James Webb Space Telescope (spacecraft)', halo]],
    [-31, ['Voyager 1 (spacecraft)', escape(255.8, 35.0, 165.0, at2025, 16.9)]],
    [-32, ['Voyager 2 (spacecraft)', escape(289.7, -31.5, 138.0, at2025, 15.2)]],
    [-98, ['New Horizons (spacecraft)', escape(287.0, 1.9, 61.0, at2025, 13.7)]],
    [-96, ['Parker Solar Probe (spacecraft)',
        kepler({ a: 0.3878, e: 0.8809, peri: 170, meanLon: 40, inc: 3.4 })]],
    [-159, ['Europa Clipper (spacecraft)',
        kepler({ a: 1.7, e: 0.45, peri: 60, meanLon: 200, inc: 2 })]],
    [-49, ['Lucy (spacecraft)', kepler({ a: 3.2, e: 0.68, peri: 110, meanLon: 150, inc: 1.5 })]],
    [-255, ['Psyche (spacecraft)', kepler({ a: 1.9, e: 0.38, peri: 300, meanLon: 330, inc: 1 })]],
    [-61, ['Juno (spacecraft)', circle(jupiter, 4_000_000, 33, 0, 90)]],
    [-53, ['Mars Odyssey (spacecraft)', circle(mars, 3_790, 0.0826, 10, 93)]],
    [-74, ['Mars Reconnaissance Orbiter (spacecraft)', circle(mars, 3_690, 0.0785, 70, 93)]],
    [-202, ['MAVEN (spacecraft)', circle(mars, 6_000, 0.1875, 140, 75)]],
]);

// Any other spacecraft id gets an orbit of its own, derived from the id.
function generic(id) {
    const k = Math.abs(id);
    return kepler({ a: 1.2 + (k % 9) * 0.3, e: 0.2, peri: (k * 37) % 360, meanLon: (k * 53) % 360 });
}

export function bodyName(id) {
    return BODIES.get(id)?.[0] ?? (id < 0 ? `Spacecraft ${id}` : undefined);
}

// Position and velocity (km, km/s) of `target` relative to `center` at time t; undefined when
// either is not a known body (spacecraft ids, negative, are always known).
export function stateVector(target, center, t) {
    const body = (id) => BODIES.get(id)?.[1] ?? (id < 0 ? generic(id) : undefined);
    const tf = body(target);
    const cf = body(center);
    if (!tf || !cf) return undefined;
    const rel = (time) => sub(tf(time), cf(time));
    const dt = 10_000;
    const before = rel(t - dt);
    const after = rel(t + dt);
    return { position: rel(t), velocity: scale(sub(after, before), 1000 / (2 * dt)) };
}

export { AU, DAY_MS };
