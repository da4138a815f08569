// One trajectory refresh run.
#include "log/log.hpp"
#include "service/refresh_passes.hpp"
#include "service/tracking_service.hpp"

namespace vantorel {

void TrackingService::signal_missions_updated() {
    // Nobody listening is fine: the signal is dropped.
    [[maybe_unused]] auto sent = missions_updated_tx_.send(Unit{});
}

asio::awaitable<void> TrackingService::refresh_trajectories() {
    co_await refresh_covering();
}

asio::awaitable<std::vector<std::string>> TrackingService::refresh_covering() {
    runtime::Clock& clock = *settings_.clock;
    const UtcDateTime now = clock.utc_now();
    const std::vector<Mission> missions =
        missions_.read([](const std::vector<Mission>& m) { return clone_missions(m); });
    const RefreshRoad road{horizons_client_, *pool_, clock, settings_.request_pause};
    std::vector<std::string> covered;
    covered.reserve(missions.size());
    for (const Mission& m : missions) covered.push_back(m.id);

    auto tracks = co_await fetch_tracks(road, missions, now);
    // Runs never overlap and nothing else writes the cache, so what is merged is still current
    // when it is swapped in.
    auto points = trajectories_.read([&tracks](const std::vector<TrajectoryPoint>& previous) {
        return merge_tracks(std::move(tracks), previous);
    });
    const std::size_t total = points.size();
    trajectories_.replace(std::move(points));
    log::info(log::kServiceTarget,
              "Trajectory cache updated: " + std::to_string(total) + " total points");
    // The page asks for the tracks it lacks now, not after the approach searches.
    signal_missions_updated();

    ApproachMap found = co_await search_approaches(road, missions);
    if (!found.empty()) {
        approaches_.replace(std::move(found));
        signal_missions_updated();
    }
    co_return covered;
}

}  // namespace vantorel
