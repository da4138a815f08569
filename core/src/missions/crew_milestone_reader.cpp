/*
 * Turns JSON into Milestone and CrewMember values by handing a constant field table and a record
 * form to json::read_record. Each table row pairs a key with a flag and a reader that stores into
 * one struct member, so a change to either struct has to be made in its table too. The list
 * functions pass the single-record functions to json::read_list, and errors come back to the
 * caller as a ReadError.
 */
#include "missions/crew_milestone_reader.hpp"

#include "json/date_time_reader.hpp"
#include "json/record_reader.hpp"
#include "missions/enum_words.hpp"

namespace vantorel {

namespace {

using json::Field;
using json::read_into;

// The flag is false just for the std::optional members. Rows keep the declaration order of the
// struct.
constexpr std::array<Field<Milestone>, 7> kMilestoneFields{{
    {"name", true, read_into<&Milestone::name, json::read_text>},
    {"description", true, read_into<&Milestone::description, json::read_text>},
    {"met_seconds", false, read_into<&Milestone::met_seconds, json::read_optional_f64>},
    {"date", false, read_into<&Milestone::date, json::read_optional_date_time>},
    {"status", true, read_into<&Milestone::status, read_milestone_status>},
    {"notify", true, read_into<&Milestone::notify, json::read_bool>},
    {"horizons_approach_naif", false,
     read_into<&Milestone::horizons_approach_naif, json::read_optional_i32>},
}};

// The 6 is one less than the table's 7 rows: a positional list of 6 values ends with notify and
// leaves horizons_approach_naif empty, which works only while that row stays last.
constexpr json::RecordForm kMilestoneForm{"struct Milestone", "struct Milestone with 7 elements",
                                          6};

constexpr std::array<Field<CrewMember>, 6> kCrewFields{{
    {"name", true, read_into<&CrewMember::name, json::read_text>},
    {"role", true, read_into<&CrewMember::role, json::read_text>},
    {"agency", true, read_into<&CrewMember::agency, json::read_text>},
    {"nationality", true, read_into<&CrewMember::nationality, json::read_text>},
    {"bio", true, read_into<&CrewMember::bio, json::read_text>},
    {"image_url", false, read_into<&CrewMember::image_url, json::read_optional_text>},
}};

// Here the 6 equals the row count, so image_url may be missing as a key but not as a position.
constexpr json::RecordForm kCrewForm{"struct CrewMember", "struct CrewMember with 6 elements", 6};

}  // namespace

Result<Milestone, json::ReadError> read_milestone(json::Reader& r) {
    return json::read_record(r, kMilestoneFields, kMilestoneForm);
}

Result<CrewMember, json::ReadError> read_crew_member(json::Reader& r) {
    return json::read_record(r, kCrewFields, kCrewForm);
}

Result<std::vector<Milestone>, json::ReadError> read_milestone_list(json::Reader& r) {
    return json::read_list(r, read_milestone);
}

Result<std::vector<CrewMember>, json::ReadError> read_crew_list(json::Reader& r) {
    return json::read_list(r, read_crew_member);
}

}  // namespace vantorel
