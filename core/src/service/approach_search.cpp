/*
 * Finds the sample nearest the origin and writes the log text for a found approach. Candidates are
 * compared by squared distance, so the square root is left to distance_from_center.
 */
#include "service/approach_search.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "horizons/horizons_time.hpp"

namespace vantorel {
namespace {

double squared_norm(const TrajectoryPoint& p) {
    return p.x * p.x + p.y * p.y + p.z * p.z;
}

bool finite_position(const TrajectoryPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

template <class T>
void append_chars(std::string& out, T value) {
    // Room for a 64-bit integer in decimal, which takes at most 20 characters with its sign, so
    // the error code is not checked.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

}  // namespace

std::optional<std::size_t> nearest_point(const std::vector<TrajectoryPoint>& points) {
    std::optional<std::size_t> best;
    double best_value = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!finite_position(points[i])) continue;
        const double value = squared_norm(points[i]);
        // The first finite sample is taken even if its squares overflow to infinity; a later
        // sample with a smaller value still replaces it.
        if (!best || value < best_value) {
            best = i;
            best_value = value;
        }
    }
    return best;
}

double distance_from_center(const TrajectoryPoint& point) {
    return std::sqrt(squared_norm(point));
}

std::string whole_km_text(double km) {
    // Fixed notation with no decimals rounds an exact half to the even neighbour. The largest
    // double has 309 digits.
    char buf[400];
    // By this rule 384400.5 gives "384400" and 384401.5 gives "384402".
    const auto res = std::to_chars(buf, buf + sizeof buf, km, std::chars_format::fixed, 0);
    if (res.ec != std::errc{}) return {};
    return std::string(buf, res.ptr);
}

std::string closest_approach_line(UtcDateTime time, double distance_km, int32_t body_naif) {
    std::string out = "  Closest approach: ";
    out += format_utc_instant(time);
    out += " (";
    out += whole_km_text(distance_km);
    out += " km from NAIF ";
    append_chars(out, body_naif);
    out += ')';
    return out;
}

}  // namespace vantorel
