/*
 * Builds the keys of found approaches and writes those approaches over the matching milestones,
 * with elapsed time recomputed from launch in integers.
 */
#include "service/closest_approach.hpp"

namespace vantorel {

std::string approach_key(std::string_view mission_id, std::string_view milestone_name) {
    std::string key;
    key.reserve(mission_id.size() + 2 + milestone_name.size());
    key.append(mission_id).append("::").append(milestone_name);
    return key;
}

int64_t whole_seconds_between(UtcDateTime from, UtcDateTime to) {
    constexpr int64_t kNanosPerSecond = 1'000'000'000;
    int64_t seconds = to.seconds - from.seconds;
    int64_t nanos = int64_t{to.nanos} - int64_t{from.nanos};  // within (-2e9, 2e9)
    // Moves a full second out of the nanosecond part: 1,500,000,000 becomes one second and
    // 500,000,000 ns.
    seconds += nanos / kNanosPerSecond;
    nanos %= kNanosPerSecond;
    // seconds + nanos / 1e9 is the exact difference; drop the fraction toward zero.
    if (seconds > 0 && nanos < 0) return seconds - 1;
    // From 12.1 s to 10.9 s, seconds is -2 and nanos is 800,000,000, so the result is -1, which is
    // -1.2 truncated.
    if (seconds < 0 && nanos > 0) return seconds + 1;
    return seconds;
}

void overlay_approaches(std::vector<Mission>& missions, const ApproachMap& approaches) {
    // Saves building a key for each milestone when there is nothing to look up.
    if (approaches.empty()) return;
    for (Mission& mission : missions) {
        for (Milestone& milestone : mission.milestones) {
            const auto hit = approaches.find(approach_key(mission.id, milestone.name));
            if (hit == approaches.end()) continue;
            milestone.date = hit->second.time;
            milestone.met_seconds =
                static_cast<double>(whole_seconds_between(mission.launch_date, hit->second.time));
        }
    }
}

}  // namespace vantorel
