/*
 * Assembles the service from the bundled missions, two clients and a configuration source, and
 * answers queries from its stores. Readers get copies made inside the stores' read callbacks, so
 * changing a result does not touch the stored data. Found approaches are kept apart from the
 * missions and laid over the copy when the full list is asked for. DSN exchanges run on the
 * blocking pool, and get_dsn_status uses one only while no status is stored.
 */
#include "service/tracking_service.hpp"

#include "common/fatal.hpp"
#include "log/log.hpp"
#include "missions/bundled_missions.hpp"

namespace vantorel {

// The pool is kept as a pointer and not owned, so it must outlive the service.
TrackingService::TrackingService(std::vector<Mission> missions, HorizonsClient horizons_client,
                                 DsnClient dsn_client, MissionsConfigSource config_source,
                                 runtime::BlockingPool& pool, ServiceSettings settings)
    : missions_(std::move(missions)),
      approaches_(ApproachMap{}),
      trajectories_(std::vector<TrajectoryPoint>{}),
      dsn_status_(std::nullopt),
      dsn_tx_(kDsnChannelCapacity),
      missions_updated_tx_(kMissionsUpdatedChannelCapacity),
      horizons_client_(std::move(horizons_client)),
      dsn_client_(std::move(dsn_client)),
      config_source_(std::move(config_source)),
      pool_(&pool),
      settings_(std::move(settings)) {}

std::shared_ptr<TrackingService> TrackingService::create(runtime::BlockingPool& pool,
                                                         ServiceSettings settings) {
    std::vector<Mission> missions = load_bundled_missions();  // stops the process should it fail
    log::info(log::kServiceTarget,
              "Loaded " + std::to_string(missions.size()) + " bundled missions");

    auto horizons = new_horizons_client(settings.horizons_base_url, settings.horizons_timeout);
    // Without a client the service cannot work, so a failure here ends the process instead of
    // being returned to the caller.
    if (!horizons.ok()) fatal_stop("HTTP client: " + horizons.error().display());
    auto dsn = new_dsn_client(settings.dsn_base_url, settings.dsn_timeout);
    if (!dsn.ok()) fatal_stop("HTTP client: " + dsn.error().display());
    auto source = MissionsConfigSource::from_env(settings.missions_config);

    // The settings are moved only now, after both clients and the source have been built from
    // them.
    return std::shared_ptr<TrackingService>(
        new TrackingService(std::move(missions), std::move(horizons).value(),
                            std::move(dsn).value(), std::move(source), pool, std::move(settings)));
}

std::vector<Mission> TrackingService::get_missions() const {
    std::vector<Mission> copy = missions_.read([](const auto& m) { return clone_missions(m); });
    approaches_.read([&copy](const ApproachMap& map) { overlay_approaches(copy, map); });
    return copy;
}

std::optional<Mission> TrackingService::get_mission(std::string_view id) const {
    // The return type is spelled out because the two returns, a mission and nullopt, would not
    // deduce to one type. The first mission with a matching id is returned.
    return missions_.read([id](const std::vector<Mission>& missions) -> std::optional<Mission> {
        for (const Mission& m : missions)
            if (m.id == id) return clone_mission(m);
        return std::nullopt;
    });
}

// A Moon label such as "m1-moon" works here as well as a mission id. Points keep their stored
// order, and an unknown id gives an empty list.
std::vector<TrajectoryPoint> TrackingService::get_trajectory(std::string_view mission_id) const {
    return trajectories_.read([mission_id](const std::vector<TrajectoryPoint>& points) {
        std::vector<TrajectoryPoint> out;
        for (const TrajectoryPoint& p : points)
            if (p.mission_id == mission_id) out.push_back(p);
        return out;
    });
}

asio::awaitable<Result<DsnStatus, std::string>> TrackingService::fetch_dsn() const {
    // The job points into this object, so the service must stay alive until the job ends.
    const DsnClient* client = &dsn_client_;
    auto job = [client] { return fetch_dsn_status(*client); };
    auto fetched = co_await runtime::run_blocking(*pool_, std::move(job));
    // The outer result says whether the job ran on the pool, the inner one whether the exchange
    // succeeded; both failures are reduced to text.
    if (!fetched.ok()) co_return err(std::string("background task failed"));
    if (!fetched->ok()) co_return err(fetched->error().display());
    co_return std::move(*fetched).value();
}

// A status fetched here is returned but not stored; dsn_poll_loop fills the store. If the fetch
// fails, the caller gets a status with no stations, stamped with the current time.
asio::awaitable<DsnStatus> TrackingService::get_dsn_status() const {
    if (auto stored = dsn_status_.copy()) co_return std::move(*stored);
    auto fetched = co_await fetch_dsn();
    if (fetched.ok()) co_return std::move(fetched).value();
    log::error(log::kServiceTarget, "DSN fetch failed: " + fetched.error());
    co_return DsnStatus{settings_.clock->utc_now(), {}};
}

}  // namespace vantorel
