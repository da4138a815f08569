#pragma once
// Reading a JSON list of missions in the catalogue form. The first error ends the read and no
// partial list is returned.
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "json/read_error.hpp"
#include "missions/mission.hpp"

namespace vantorel {

// Text input (the built-in catalogue).
Result<std::vector<Mission>, json::ReadError> parse_mission_list(std::string_view text);
// Text input (a local missions file, already read as UTF-8 text).
Result<std::vector<Mission>, json::ReadError> parse_mission_list_from_text(std::string_view text);
// Byte input (a remote body as received): every string that is read must be valid UTF-8.
Result<std::vector<Mission>, json::ReadError> parse_mission_list_from_bytes(std::string_view bytes);

}  // namespace vantorel
