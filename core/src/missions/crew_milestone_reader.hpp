#pragma once
// Reading a Milestone, a CrewMember and their lists, in object or positional form
// (json/record_reader.hpp). A positional Milestone may leave off its last value,
// horizons_approach_naif; a positional CrewMember needs all six.
#include <vector>

#include "json/reader.hpp"
#include "missions/mission.hpp"

namespace vantorel {

Result<Milestone, json::ReadError> read_milestone(json::Reader& r);
Result<CrewMember, json::ReadError> read_crew_member(json::Reader& r);

Result<std::vector<Milestone>, json::ReadError> read_milestone_list(json::Reader& r);
Result<std::vector<CrewMember>, json::ReadError> read_crew_list(json::Reader& r);

}  // namespace vantorel
