/*
 * Hands each query's result straight to the body writers, so an empty list is still an answer.
 * Only the lookup of a single mission can miss, and it is rejected before any JSON is written.
 */
#include "commands/mission_commands.hpp"

#include <string>

namespace vantorel {

CommandAnswer get_missions(const TrackingService& service) {
    return answer_from_body(mission_list_json_body(service.get_missions()));
}

CommandAnswer get_mission(const TrackingService& service, std::string_view id) {
    auto mission = service.get_mission(id);
    if (!mission) {
        std::string text = "Mission ";
        text.append(id).append(" not found");
        return err(std::move(text));
    }
    // Reached only with a value present, so the dereference is valid.
    return answer_from_body(mission_json_body(std::move(*mission)));
}

CommandAnswer get_trajectory(const TrackingService& service, std::string_view mission_id) {
    return answer_from_body(trajectory_json_body(service.get_trajectory(mission_id)));
}

}  // namespace vantorel
