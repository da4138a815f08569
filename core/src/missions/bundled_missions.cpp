#include "missions/bundled_missions.hpp"

#include <string>

#include "common/fatal.hpp"
#include "missions/mission_list_reader.hpp"

namespace vantorel {

std::vector<Mission> load_catalogue_or_stop(std::string_view text) {
    auto missions = parse_mission_list(text);
    if (!missions) {
        // A catalogue that does not read is a broken build, not a condition to carry on from.
        fatal_stop("bundled missions.json should be valid: " + missions.error().diagnostic());
    }
    return std::move(missions).value();
}

std::vector<Mission> load_bundled_missions() {
    return load_catalogue_or_stop(BUNDLED_MISSIONS_JSON);
}

}  // namespace vantorel
