/*
 * Writes catalogue records as JSON objects and enumerations as quoted words. The Mission function
 * writes its own keys in order and hands enumerations, crew members and milestones to the other
 * serialize overloads, all appending to the same json::Output. The keys match those in the field
 * tables of mission_reader.cpp and crew_milestone_reader.cpp, so a renamed key has to change on
 * both sides.
 */
#include "missions/mission_writer.hpp"

#include "missions/enum_words.hpp"

namespace vantorel {

namespace {

// The word goes out raw, with no escaping. That holds because the words in enum_words.cpp contain
// nothing but lowercase letters and underscores.
void quoted(std::string_view word, json::Output& out) {
    out.raw('"');
    out.raw(word);
    out.raw('"');
}

}  // namespace

void serialize(MissionType value, json::Output& out) {
    quoted(word(value), out);
}
void serialize(MissionStatus value, json::Output& out) {
    quoted(word(value), out);
}
void serialize(ReferenceFrame value, json::Output& out) {
    quoted(word(value), out);
}
void serialize(MilestoneStatus value, json::Output& out) {
    quoted(word(value), out);
}

void serialize(const CrewMember& member, json::Output& out) {
    out.raw('{');
    out.first_member("name", member.name);
    out.member("role", member.role);
    out.member("agency", member.agency);
    out.member("nationality", member.nationality);
    out.member("bio", member.bio);
    out.member("image_url", member.image_url);
    out.raw('}');
}

void serialize(const Milestone& milestone, json::Output& out) {
    out.raw('{');
    out.first_member("name", milestone.name);
    out.member("description", milestone.description);
    out.member("met_seconds", milestone.met_seconds);
    out.member("date", milestone.date);
    // An enumeration takes two steps, the key and then its value, and nothing may be written
    // between them.
    out.key("status");
    serialize(milestone.status, out);
    out.member("notify", milestone.notify);
    // The dereference needs this test. With no value the key is missing rather than null, which
    // the reader's table allows by the false flag on that row.
    if (milestone.horizons_approach_naif) {
        out.member("horizons_approach_naif", *milestone.horizons_approach_naif);
    }
    out.raw('}');
}

void serialize(const Mission& mission, json::Output& out) {
    out.raw('{');
    out.first_member("id", mission.id);
    out.member("name", mission.name);
    out.member("agency", mission.agency);
    out.member("spacecraft", mission.spacecraft);
    out.member("naif_id", mission.naif_id);
    out.member("dsn_target_name", mission.dsn_target_name);
    out.key("status");
    serialize(mission.status, out);
    out.key("mission_type");
    serialize(mission.mission_type, out);
    out.member("launch_date", mission.launch_date);
    out.member("launch_vehicle", mission.launch_vehicle);
    out.member("launch_site", mission.launch_site);
    out.member("destination", mission.destination);
    out.member("end_date", mission.end_date);
    out.member("description", mission.description);
    out.member("image_url", mission.image_url);
    out.member("info_url", mission.info_url);
    out.key("reference_frame");
    serialize(mission.reference_frame, out);
    out.key("crew");
    // An empty crew still gets its key, with a list of no elements as the value.
    out.list(mission.crew, [](const CrewMember& c, json::Output& o) { serialize(c, o); });
    out.key("milestones");
    out.list(mission.milestones, [](const Milestone& m, json::Output& o) { serialize(m, o); });
    out.raw('}');
}

}  // namespace vantorel
