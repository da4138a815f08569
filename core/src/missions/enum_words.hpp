#pragma once
// The JSON words of the four catalogue enumerations, and reading them. Written JSON carries the
// word between double quotes; reading also takes the one-member object form {"word":null}.
#include <string_view>

#include "json/reader.hpp"
#include "missions/mission.hpp"

namespace vantorel {

std::string_view word(MissionType v);
std::string_view word(MissionStatus v);
std::string_view word(ReferenceFrame v);
std::string_view word(MilestoneStatus v);

// Unknown words fail with "unknown variant `{word}`, expected one of `...`, ..." listing the
// enumeration's words in declaration order; see json/variant_reader.hpp for the other errors.
Result<MissionType, json::ReadError> read_mission_type(json::Reader& r);
Result<MissionStatus, json::ReadError> read_mission_status(json::Reader& r);
Result<ReferenceFrame, json::ReadError> read_reference_frame(json::Reader& r);
Result<MilestoneStatus, json::ReadError> read_milestone_status(json::Reader& r);

}  // namespace vantorel
