/*
 * Reads one Mission by driving json::read_record with a constant table that names, for each key,
 * the member it fills and the function that reads its value. Enumerations go to the readers of
 * enum_words, and crew and milestones to the list readers of crew_milestone_reader, so nested
 * records are read through the same Reader.
 */
#include "missions/mission_reader.hpp"

#include "json/date_time_reader.hpp"
#include "json/record_reader.hpp"
#include "missions/crew_milestone_reader.hpp"
#include "missions/enum_words.hpp"

namespace vantorel {

namespace {

using json::Field;
using json::read_into;
using json::read_text;

constexpr std::array<Field<Mission>, 19> kMissionFields{{
    {"id", true, read_into<&Mission::id, read_text>},
    {"name", true, read_into<&Mission::name, read_text>},
    {"agency", true, read_into<&Mission::agency, read_text>},
    {"spacecraft", true, read_into<&Mission::spacecraft, read_text>},
    {"naif_id", true, read_into<&Mission::naif_id, json::read_i32>},
    {"dsn_target_name", true, read_into<&Mission::dsn_target_name, read_text>},
    {"status", true, read_into<&Mission::status, read_mission_status>},
    {"mission_type", true, read_into<&Mission::mission_type, read_mission_type>},
    {"launch_date", true, read_into<&Mission::launch_date, json::read_date_time>},
    {"launch_vehicle", true, read_into<&Mission::launch_vehicle, read_text>},
    {"launch_site", true, read_into<&Mission::launch_site, read_text>},
    {"destination", true, read_into<&Mission::destination, read_text>},
    {"end_date", false, read_into<&Mission::end_date, json::read_optional_date_time>},
    {"description", true, read_into<&Mission::description, read_text>},
    {"image_url", false, read_into<&Mission::image_url, json::read_optional_text>},
    {"info_url", false, read_into<&Mission::info_url, json::read_optional_text>},
    {"reference_frame", true, read_into<&Mission::reference_frame, read_reference_frame>},
    {"crew", true, read_into<&Mission::crew, read_crew_list>},
    {"milestones", true, read_into<&Mission::milestones, read_milestone_list>},
}};

// 19 is the row count, so a positional Mission cannot leave off a value, not even an optional one.
// A new row changes the array length and both numbers here.
constexpr json::RecordForm kMissionForm{"struct Mission", "struct Mission with 19 elements", 19};

}  // namespace

Result<Mission, json::ReadError> read_mission(json::Reader& r) {
    return json::read_record(r, kMissionFields, kMissionForm);
}

}  // namespace vantorel
