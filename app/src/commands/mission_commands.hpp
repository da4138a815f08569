#pragma once
// The commands get_missions, get_mission and get_trajectory: one query of the service each, its
// copy written as JSON after every lock is released.
#include <string_view>

#include "commands/command_answer.hpp"
#include "service/tracking_service.hpp"

namespace vantorel {

// The mission list with the closest approaches laid over its milestones.
CommandAnswer get_missions(const TrackingService& service);

// The stored mission with exactly this id; "Mission {id} not found" with the id as received.
CommandAnswer get_mission(const TrackingService& service, std::string_view id);

// The cached points of exactly this mission id, in cache order; "[]" when there are none.
CommandAnswer get_trajectory(const TrackingService& service, std::string_view mission_id);

}  // namespace vantorel
