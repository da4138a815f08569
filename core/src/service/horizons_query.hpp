#pragma once
// The request window of one mission, and the instants a milestone stands for.
#include <optional>
#include <string>

#include "common/datetime.hpp"
#include "common/result.hpp"
#include "missions/mission.hpp"

namespace vantorel {

struct HorizonsQuery {
    std::string center;
    UtcDateTime start;
    UtcDateTime stop;
    std::string step;

    friend bool operator==(const HorizonsQuery&, const HorizonsQuery&) = default;
};

// An instant that the date-time type cannot hold (or a non-finite elapsed time).
struct TimeOutOfRange {};

// The instant moved by whole seconds; none when it leaves the date-time range.
std::optional<UtcDateTime> add_seconds(UtcDateTime t, int64_t seconds);

// A milestone's time: its date, else launch plus met_seconds truncated toward zero; none when it
// has neither, an error when launch plus met_seconds cannot be represented.
Result<std::optional<UtcDateTime>, TimeOutOfRange> milestone_time(UtcDateTime launch,
                                                                  const Milestone& milestone);

// The window by mission type. None when a bound cannot be represented. A milestone whose time
// cannot be represented takes no part in the crewed lunar stop, like one without a time.
std::optional<HorizonsQuery> horizons_query_for(const Mission& mission, UtcDateTime now);

}  // namespace vantorel
