/*
 * Fills in a Mission through chained calls: sample_mission starts a builder with the id, each
 * setter changes one field and returns the same builder, and a conversion at the end hands out the
 * record.
 */
#pragma once
// Sample Mission records for tests: an id, then only the fields a test is about; the rest keep
// the record's defaults.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "missions/mission.hpp"

namespace vantorel::testing {

class MissionBuilder {
  public:
    explicit MissionBuilder(std::string id) { mission_.id = std::move(id); }

    MissionBuilder& name(std::string name) {
        mission_.name = std::move(name);
        return *this;
    }
    MissionBuilder& naif_id(int32_t naif_id) {
        mission_.naif_id = naif_id;
        return *this;
    }
    MissionBuilder& type(MissionType type) {
        mission_.mission_type = type;
        return *this;
    }
    MissionBuilder& launch(UtcDateTime date) {
        mission_.launch_date = date;
        return *this;
    }
    MissionBuilder& info_url(std::string url) {
        mission_.info_url = std::move(url);
        return *this;
    }
    MissionBuilder& milestones(std::vector<Milestone> milestones) {
        mission_.milestones = std::move(milestones);
        return *this;
    }

    // Implicit, so a builder can stand where a Mission is expected. It copies the record, so a
    // builder can be changed further and converted again without touching the earlier result.
    operator Mission() const { return mission_; }

  private:
    Mission mission_;
};

inline MissionBuilder sample_mission(std::string id) {
    return MissionBuilder(std::move(id));
}

}  // namespace vantorel::testing
