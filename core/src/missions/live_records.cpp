/*
 * Copies a list of DSN stations with their dishes, reserving both vectors at their final size so
 * that neither grows while it is filled.
 */
#include "missions/live_records.hpp"

namespace vantorel {

std::vector<DsnStation> clone_dsn_stations(const std::vector<DsnStation>& stations) {
    std::vector<DsnStation> out;
    out.reserve(stations.size());
    for (const DsnStation& s : stations) {
        DsnStation copy{s.id, s.name, {}};
        copy.dishes.reserve(s.dishes.size());
        copy.dishes.assign(s.dishes.begin(), s.dishes.end());
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace vantorel
