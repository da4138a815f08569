#pragma once
// The JSON reply of the Horizons API: its "result" and "message" texts, and every other member
// gathered apart, read in full but never used.
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "json/generic_value.hpp"
#include "json/read_error.hpp"

namespace vantorel {

struct HorizonsResponse {
    std::optional<std::string> result;   // the ephemeris text
    std::optional<std::string> message;  // present when the query failed
    json::Object extra;                  // every other member; the last of a repeated key wins
};

// Reads a whole reply body as bytes (every string must be valid UTF-8). The body must be one
// JSON object with only white space after it; "result" and "message" may each occur once, as a
// string or null. The first error ends the read.
Result<HorizonsResponse, json::ReadError> parse_horizons_response(std::string_view body_bytes);

}  // namespace vantorel
