#include "missions/bundled_missions.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "missions/mission_list_reader.hpp"

namespace vantorel {

std::vector<Mission> load_catalogue_or_stop(std::string_view text) {
    auto missions = parse_mission_list(text);
    if (!missions) {
        // A catalogue that does not read is a broken build, not a condition to carry on from.
        const std::string message =
            "bundled missions.json should be valid: " + missions.error().diagnostic() + "\n";
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
        std::abort();
    }
    return std::move(missions).value();
}

std::vector<Mission> load_bundled_missions() {
    return load_catalogue_or_stop(BUNDLED_MISSIONS_JSON);
}

}  // namespace vantorel
