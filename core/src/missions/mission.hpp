/*
 * Defines the catalogue's value types: a Mission owns its crew and milestones by value, and
 * equality compares every member, the lists element by element in order. The order of declarations
 * matters beyond this header: enumerator values index the word tables in enum_words.cpp, and
 * clone_mission initialises Mission by position.
 */
#pragma once
// Catalogue records: a Mission with its crew and milestones. Plain values; nothing is validated.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/datetime.hpp"

namespace vantorel {

// Values run from 0 without gaps, as kMissionTypes needs: Flyby is 4 and its word sits at index 4.
// A new enumerator needs its word at the same place.
enum class MissionType {
    CrewedLunar,
    Interstellar,
    PlanetaryOrbit,
    Lagrange,
    Flyby,
    Heliocentric,
    KuiperBelt
};

enum class MissionStatus { PreLaunch, Active, Cruise, Orbit, Extended, Completed, Lost };

enum class ReferenceFrame { SunCentered, EarthCentered, PlanetCentered };

enum class MilestoneStatus { Completed, Upcoming, InProgress };

struct CrewMember {
    std::string name;
    std::string role;
    std::string agency;
    std::string nationality;
    std::string bio;
    std::optional<std::string> image_url;

    friend bool operator==(const CrewMember&, const CrewMember&) = default;
};

struct Milestone {
    std::string name;
    std::string description;
    std::optional<double> met_seconds;
    std::optional<UtcDateTime> date;
    MilestoneStatus status = MilestoneStatus::Upcoming;
    bool notify = false;
    std::optional<int32_t> horizons_approach_naif;

    friend bool operator==(const Milestone&, const Milestone&) = default;
};

// A default-constructed Mission already carries ordinary values such as PreLaunch and CrewedLunar,
// so these do not show that anything was read.
struct Mission {
    std::string id;
    std::string name;
    std::string agency;
    std::string spacecraft;
    int32_t naif_id = 0;
    std::string dsn_target_name;
    MissionStatus status = MissionStatus::PreLaunch;
    MissionType mission_type = MissionType::CrewedLunar;
    UtcDateTime launch_date;
    std::string launch_vehicle;
    std::string launch_site;
    std::string destination;
    std::optional<UtcDateTime> end_date;
    std::string description;
    std::optional<std::string> image_url;
    std::optional<std::string> info_url;
    ReferenceFrame reference_frame = ReferenceFrame::SunCentered;
    std::vector<CrewMember> crew;
    std::vector<Milestone> milestones;

    friend bool operator==(const Mission&, const Mission&) = default;
};

// Deep copies, allocated once at their final size.
std::vector<Mission> clone_missions(const std::vector<Mission>& missions);
// Gives the same result as clone_missions, to which it forwards.
std::vector<Mission> clone_missions_app(const std::vector<Mission>& missions);
std::vector<Milestone> clone_milestones(const std::vector<Milestone>& milestones);
std::vector<CrewMember> clone_crew(const std::vector<CrewMember>& crew);
Mission clone_mission(const Mission& mission);

}  // namespace vantorel
