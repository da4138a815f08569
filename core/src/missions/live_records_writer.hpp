#pragma once
// Trajectory points and DSN status as compact JSON: every key always written, absent optional
// values and non-finite numbers as null.
#include "json/writer.hpp"
#include "missions/live_records.hpp"

namespace vantorel {

void serialize(const TrajectoryPoint& point, json::Output& out);
void serialize(const DsnStatus& status, json::Output& out);
void serialize(const DsnStation& station, json::Output& out);
void serialize(const DsnDish& dish, json::Output& out);

}  // namespace vantorel
