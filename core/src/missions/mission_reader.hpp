#pragma once
// Reading one Mission, in object form or as a positional array of its 19 values.
#include "json/reader.hpp"
#include "missions/mission.hpp"

namespace vantorel {

Result<Mission, json::ReadError> read_mission(json::Reader& r);

}  // namespace vantorel
