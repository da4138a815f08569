/*
 * Maps the catalogue enumerations to their JSON words and back. One array per enumeration serves
 * both ways: word() indexes it with the enumerator's value, and the read functions cast the index
 * of the matched word to the enumerator. Both hold only while each array has the order and length
 * of its enum in missions/mission.hpp. The expected texts for error messages are separate literals
 * and need the same upkeep.
 */
#include "missions/enum_words.hpp"

#include <array>

#include "json/variant_reader.hpp"

namespace vantorel {

namespace {

// Words in declaration order; the index of a word is the value of its variant.
constexpr std::array<std::string_view, 7> kMissionTypes{
    "crewed_lunar", "interstellar", "planetary_orbit", "lagrange",
    "flyby",        "heliocentric", "kuiper_belt"};
constexpr std::array<std::string_view, 7> kMissionStatuses{
    "pre_launch", "active", "cruise", "orbit", "extended", "completed", "lost"};
constexpr std::array<std::string_view, 3> kReferenceFrames{"sun_centered", "earth_centered",
                                                           "planet_centered"};
constexpr std::array<std::string_view, 3> kMilestoneStatuses{"completed", "upcoming",
                                                             "in_progress"};

// Example: for a ReferenceFrame, planet_centered is found at index 2 and becomes PlanetCentered.
// The cast has no range check of its own; it relies on read_variant returning an index into words.
template <class Enum, size_t N>
Result<Enum, json::ReadError> read_enum(json::Reader& r,
                                        const std::array<std::string_view, N>& words,
                                        std::string_view expected) {
    auto index = json::read_variant(r, words, expected);
    if (!index) return err(std::move(index).error());
    return static_cast<Enum>(*index);
}

}  // namespace

// There is no bounds check, so v must be one of the declared enumerators. The returned view refers
// to a string literal and stays valid for the whole run.
std::string_view word(MissionType v) {
    return kMissionTypes[static_cast<size_t>(v)];
}
std::string_view word(MissionStatus v) {
    return kMissionStatuses[static_cast<size_t>(v)];
}
std::string_view word(ReferenceFrame v) {
    return kReferenceFrames[static_cast<size_t>(v)];
}
std::string_view word(MilestoneStatus v) {
    return kMilestoneStatuses[static_cast<size_t>(v)];
}

Result<MissionType, json::ReadError> read_mission_type(json::Reader& r) {
    return read_enum<MissionType>(r, kMissionTypes,
                                  "one of `crewed_lunar`, `interstellar`, `planetary_orbit`, "
                                  "`lagrange`, `flyby`, `heliocentric`, `kuiper_belt`");
}

Result<MissionStatus, json::ReadError> read_mission_status(json::Reader& r) {
    return read_enum<MissionStatus>(r, kMissionStatuses,
                                    "one of `pre_launch`, `active`, `cruise`, `orbit`, "
                                    "`extended`, `completed`, `lost`");
}

Result<ReferenceFrame, json::ReadError> read_reference_frame(json::Reader& r) {
    return read_enum<ReferenceFrame>(r, kReferenceFrames,
                                     "one of `sun_centered`, `earth_centered`, `planet_centered`");
}

Result<MilestoneStatus, json::ReadError> read_milestone_status(json::Reader& r) {
    return read_enum<MilestoneStatus>(r, kMilestoneStatuses,
                                      "one of `completed`, `upcoming`, `in_progress`");
}

}  // namespace vantorel
