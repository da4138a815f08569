#pragma once
// JSON answers of the commands get_mission, get_missions, get_trajectory and get_dsn_status, and
// the payload of the "dsn:update" event. The body functions take their input over and release it;
// the event arguments only borrow theirs.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "json/writer.hpp"
#include "missions/live_records.hpp"
#include "missions/mission.hpp"

namespace vantorel {

// A compact JSON text for the page, or the writer's failure.
using BodyOutcome = Result<std::string, json::WriteError>;

struct EventArgs {
    std::string event;
    std::string payload;  // compact JSON
};

BodyOutcome mission_json_body(Mission mission);
BodyOutcome mission_list_json_body(std::vector<Mission> missions);
BodyOutcome trajectory_json_body(std::vector<TrajectoryPoint> points);
BodyOutcome dsn_status_json_body(DsnStatus status);

Result<EventArgs, json::WriteError> dsn_update_event_args(std::string_view event,
                                                          const DsnStatus& status);

// The text a command answers with when its body failed: "JSON error: " and the message.
std::string json_error_text(const json::WriteError& error);

}  // namespace vantorel
