#pragma once
// The closest-approach search on sampled positions: windows of the two passes, the nearest sample,
// and the log line of a found approach.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/datetime.hpp"
#include "missions/live_records.hpp"

namespace vantorel {

// Half widths of the two passes: hourly samples over three days each side of the hint, then
// minute samples over one hour each side of the hourly minimum.
inline constexpr int64_t kCoarseHalfWidthSeconds = 259'200;
inline constexpr int64_t kFineHalfWidthSeconds = 3'600;

// The sample with the smallest x*x + y*y + z*z, first among equals. Samples with a non-finite
// coordinate are passed over, so a broken sample never becomes the minimum.
std::optional<std::size_t> nearest_point(const std::vector<TrajectoryPoint>& points);

// sqrt(x*x + y*y + z*z): km from the center of the query.
double distance_from_center(const TrajectoryPoint& point);

// "123457": the nearest whole number, an exact half to the even neighbour, no grouping.
std::string whole_km_text(double km);

// "  Closest approach: 2024-04-01 09:15:00 UTC (384400 km from NAIF 301)".
std::string closest_approach_line(UtcDateTime time, double distance_km, int32_t body_naif);

}  // namespace vantorel
