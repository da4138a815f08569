/*
 * Turns a mission into the centre, time span and step of one trajectory request. A crewed lunar
 * mission gets a span tied to its own dates, while other types get a window symmetric about the
 * current time. Offsets go through add_seconds, so an instant that cannot be held comes back as an
 * empty value, and horizons_query_for then gives no query.
 */
#include "service/horizons_query.hpp"

#include <cmath>

#include "horizons/horizons_time.hpp"

namespace vantorel {
namespace {

constexpr int64_t kDay = 86'400;

struct Window {
    int64_t half_width;  // seconds each side of now
    const char* center;
    const char* step;
};

// Lagrange, for example, spans 30 days in one-day steps. CrewedLunar does not reach the default
// case, because horizons_query_for handles it first.
Window window_around_now(MissionType type) {
    switch (type) {
        case MissionType::Interstellar:
            return {180 * kDay, "500@10", "7d"};
        case MissionType::Lagrange:
            return {15 * kDay, "500@399", "1d"};
        default:
            return {45 * kDay, "500@10", "1d"};
    }
}

// met_seconds truncated toward zero, when it fits in 64 bits.
std::optional<int64_t> whole_seconds(double met) {
    if (!std::isfinite(met)) return std::nullopt;
    const double t = std::trunc(met);
    // Converting a double outside the integer's range is undefined, so the check precedes the
    // cast. -2^63 fits but 2^63 does not, hence the uneven comparisons.
    if (t < -0x1p63 || t >= 0x1p63) return std::nullopt;
    return static_cast<int64_t>(t);
}

// The end date wins even over a later milestone. Ten days after launch is used only when no
// milestone has a usable time.
std::optional<UtcDateTime> crewed_lunar_stop(const Mission& mission) {
    if (mission.end_date) return mission.end_date;
    std::optional<UtcDateTime> latest;
    for (const Milestone& milestone : mission.milestones) {
        auto time = milestone_time(mission.launch_date, milestone);
        if (!time.ok() || !*time) continue;
        if (!latest || **time > *latest) latest = **time;
    }
    if (latest) return latest;
    return add_seconds(mission.launch_date, 10 * kDay);
}

}  // namespace

std::optional<UtcDateTime> add_seconds(UtcDateTime t, int64_t seconds) {
    int64_t moved = 0;
    // Signed overflow is undefined in C++, so the addition is checked before its result is used.
    if (__builtin_add_overflow(t.seconds, seconds, &moved)) return std::nullopt;
    // shift_nanos checks the range (and carries a leap second into the next second).
    return shift_nanos(UtcDateTime{moved, t.nanos}, 0);
}

Result<std::optional<UtcDateTime>, TimeOutOfRange> milestone_time(UtcDateTime launch,
                                                                  const Milestone& milestone) {
    if (milestone.date) return std::optional<UtcDateTime>(*milestone.date);
    if (!milestone.met_seconds) return std::optional<UtcDateTime>();
    const auto seconds = whole_seconds(*milestone.met_seconds);
    if (!seconds) return err(TimeOutOfRange{});
    const auto time = add_seconds(launch, *seconds);
    if (!time) return err(TimeOutOfRange{});
    return std::optional<UtcDateTime>(*time);
}

std::optional<HorizonsQuery> horizons_query_for(const Mission& mission, UtcDateTime now) {
    if (mission.mission_type == MissionType::CrewedLunar) {
        const auto stop = crewed_lunar_stop(mission);
        if (!stop) return std::nullopt;
        return HorizonsQuery{"500@399", mission.launch_date, *stop, "10m"};
    }
    const Window w = window_around_now(mission.mission_type);
    const auto start = add_seconds(now, -w.half_width);
    const auto stop = add_seconds(now, w.half_width);
    if (!start || !stop) return std::nullopt;
    return HorizonsQuery{w.center, *start, *stop, w.step};
}

}  // namespace vantorel
