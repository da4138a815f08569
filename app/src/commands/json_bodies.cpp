#include "commands/json_bodies.hpp"

#include "missions/live_records_writer.hpp"
#include "missions/mission_writer.hpp"

namespace vantorel {

namespace {

// The record writers cannot fail (memory appends only), so every outcome is a body. The buffer
// starts at 128 bytes and grows by doubling; the text is moved out, not copied.
template <class Record>
std::string one_record(const Record& record) {
    json::Output out(json::Output::kInitialCapacity);
    serialize(record, out);
    return out.take();
}

template <class Record>
std::string record_list(const std::vector<Record>& records) {
    json::Output out(json::Output::kInitialCapacity);
    out.list(records, [](const Record& r, json::Output& o) { serialize(r, o); });
    return out.take();
}

}  // namespace

BodyOutcome mission_json_body(Mission mission) {
    return one_record(mission);
}

BodyOutcome mission_list_json_body(std::vector<Mission> missions) {
    return record_list(missions);
}

BodyOutcome trajectory_json_body(std::vector<TrajectoryPoint> points) {
    return record_list(points);
}

BodyOutcome dsn_status_json_body(DsnStatus status) {
    return one_record(status);
}

Result<EventArgs, json::WriteError> dsn_update_event_args(std::string_view event,
                                                          const DsnStatus& status) {
    return EventArgs{std::string(event), one_record(status)};
}

std::string json_error_text(const json::WriteError& error) {
    return "JSON error: " + error.message;
}

}  // namespace vantorel
