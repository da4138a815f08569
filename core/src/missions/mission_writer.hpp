#pragma once
// Catalogue records as the compact JSON that the front end reads: keys in declaration order,
// absent optional values as null, except a milestone's horizons_approach_naif, which is left out.
#include "json/writer.hpp"
#include "missions/mission.hpp"

namespace vantorel {

void serialize(const Mission& mission, json::Output& out);
void serialize(const Milestone& milestone, json::Output& out);
void serialize(const CrewMember& member, json::Output& out);

void serialize(MissionType value, json::Output& out);
void serialize(MissionStatus value, json::Output& out);
void serialize(ReferenceFrame value, json::Output& out);
void serialize(MilestoneStatus value, json::Output& out);

}  // namespace vantorel
