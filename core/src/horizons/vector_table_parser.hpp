#pragma once
// Reads the vector table (position and velocity, three lines per sample) that Horizons writes
// between "$$SOE" and "$$EOE" in the `result` text, and recognises the error texts it writes
// instead of a table.
#include <optional>
#include <string_view>
#include <vector>

#include "common/datetime.hpp"
#include "common/result.hpp"
#include "horizons/horizons_error.hpp"
#include "missions/live_records.hpp"

namespace vantorel {

// Points in table order, each labelled `label`, timestamps in UTC, accelerations absent.
// Logs the number of points read. Errors are HorizonsError::Parse or HorizonsError::Api.
Result<std::vector<TrajectoryPoint>, HorizonsError> parse_vector_table(std::string_view text,
                                                                       std::string_view label);

// The non-blank lines of a block, in order, without a carriage return before the line feed.
std::vector<std::string_view> vector_table_lines(std::string_view block);

// The number after the first `label` (two characters) on the line, past an "=" when there is one.
Result<double, HorizonsError> parse_labeled_value(std::string_view line, std::string_view label);

// The TDB date that ends the text after `marker` (a trailing "TDB" allowed), as UTC.
std::optional<UtcDateTime> parse_date_after(std::string_view text, std::string_view marker);

// Sets each point's acceleration from its predecessor's speed and the whole seconds between them.
void compute_accelerations(std::vector<TrajectoryPoint>& points);

}  // namespace vantorel
