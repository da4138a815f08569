#pragma once
// Closest approaches found for milestones, kept under "{mission id}::{milestone name}", and their
// overlay on a copy of the mission list.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/datetime.hpp"
#include "missions/mission.hpp"

namespace vantorel {

struct ClosestApproach {
    UtcDateTime time;    // of the nearest sample of the fine search
    double distance_km;  // from the body's centre at that time

    friend bool operator==(const ClosestApproach&, const ClosestApproach&) = default;
};

using ApproachMap = std::unordered_map<std::string, ClosestApproach>;

std::string approach_key(std::string_view mission_id, std::string_view milestone_name);

// Whole seconds from `from` to `to`, truncated toward zero (90.9 s gives 90, -90.9 s gives -90).
int64_t whole_seconds_between(UtcDateTime from, UtcDateTime to);

// For every milestone with an approach: `date` becomes the approach time and `met_seconds` the
// whole seconds since launch; nothing else changes. Does nothing for an empty map.
void overlay_approaches(std::vector<Mission>& missions, const ApproachMap& approaches);

}  // namespace vantorel
