#pragma once
// The one shared object of the native side: the mission list, the closest approaches, the
// trajectory cache and the latest DSN status, the two broadcast channels that announce news, the
// HTTP clients of the data sources and the missions-configuration source. The loops write the
// caches; queries return copies. Every lock is held only to copy or to replace.
#include <asio/awaitable.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "dsn/dsn_client.hpp"
#include "horizons/horizons_client.hpp"
#include "missions/live_records.hpp"
#include "missions/mission.hpp"
#include "missions_config/missions_config_source.hpp"
#include "runtime/blocking_pool.hpp"
#include "runtime/broadcast.hpp"
#include "runtime/clock.hpp"
#include "runtime/guarded.hpp"
#include "runtime/wake_signal.hpp"
#include "service/closest_approach.hpp"

namespace vantorel {

inline constexpr std::size_t kDsnChannelCapacity = 16;
inline constexpr std::size_t kMissionsUpdatedChannelCapacity = 4;

// Endpoints, periods, pauses and time-outs; the defaults are the production values.
struct ServiceSettings {
    std::string horizons_base_url = VANTOREL_HORIZONS_BASE_URL;
    std::chrono::milliseconds horizons_timeout = kHorizonsTimeout;
    std::string dsn_base_url = VANTOREL_DSN_BASE_URL;
    std::chrono::milliseconds dsn_timeout = kDsnTimeout;
    MissionsConfigSettings missions_config;
    runtime::Clock::duration dsn_poll_period = std::chrono::seconds(15);
    runtime::Clock::duration trajectory_period = std::chrono::seconds(1800);
    runtime::Clock::duration missions_config_period = std::chrono::seconds(3600);
    runtime::Clock::duration request_pause = std::chrono::milliseconds(500);
    // How long the first trajectory run waits for the first load of a configured list. A list
    // that comes later reaches the page and the caches all the same, so a source that hangs
    // holds the first tracks back only this long.
    runtime::Clock::duration first_list_wait = std::chrono::seconds(5);
    runtime::Clock* clock = &runtime::real_clock();
};

class TrackingService {
  public:
    // Parses the built-in catalogue, creates the channels and clients and chooses the missions
    // source. A catalogue that does not parse or a client that cannot be built stops the process.
    static std::shared_ptr<TrackingService> create(runtime::BlockingPool& pool,
                                                   ServiceSettings settings = {});

    runtime::BroadcastReceiver<DsnStatus> subscribe_dsn() const { return dsn_tx_.subscribe(); }
    runtime::BroadcastReceiver<Unit> subscribe_missions_updated() const {
        return missions_updated_tx_.subscribe();
    }

    // The mission list with the closest approaches laid over its milestones.
    std::vector<Mission> get_missions() const;
    // The stored mission of that exact id, without the overlay.
    std::optional<Mission> get_mission(std::string_view id) const;
    // The cached points of that exact mission id ("{id}-moon" for a Moon track), in cache order.
    std::vector<TrajectoryPoint> get_trajectory(std::string_view mission_id) const;
    // The last polled status; before the first poll, one fetch now that is not stored.
    asio::awaitable<DsnStatus> get_dsn_status() const;

    // Spawns the three loops detached on the calling task's executor and ends.
    static asio::awaitable<void> start(std::shared_ptr<TrackingService> service);
    static asio::awaitable<void> dsn_poll_loop(std::shared_ptr<TrackingService> service);
    static asio::awaitable<void> trajectory_refresh_loop(std::shared_ptr<TrackingService> service);
    static asio::awaitable<void> missions_config_loop(std::shared_ptr<TrackingService> service);

    // One refresh run of the trajectory cache and the approach map.
    asio::awaitable<void> refresh_trajectories();

    TrackingService(const TrackingService&) = delete;
    TrackingService& operator=(const TrackingService&) = delete;

  private:
    TrackingService(std::vector<Mission> missions, HorizonsClient horizons_client,
                    DsnClient dsn_client, MissionsConfigSource config_source,
                    runtime::BlockingPool& pool, ServiceSettings settings);

    asio::awaitable<Result<DsnStatus, std::string>> fetch_dsn() const;
    // One refresh run; gives the ids of the missions it covered.
    asio::awaitable<std::vector<std::string>> refresh_covering();
    // Tells the page that the mission list or the caches changed.
    void signal_missions_updated();
    // Whether the stored list holds a mission whose id is not among `covered`.
    bool holds_missions_beyond(const std::vector<std::string>& covered) const;

    runtime::Guarded<std::vector<Mission>> missions_;
    runtime::Guarded<ApproachMap> approaches_;
    runtime::Guarded<std::vector<TrajectoryPoint>> trajectories_;
    runtime::Guarded<std::optional<DsnStatus>> dsn_status_;
    runtime::BroadcastSender<DsnStatus> dsn_tx_;
    runtime::BroadcastSender<Unit> missions_updated_tx_;
    HorizonsClient horizons_client_;
    DsnClient dsn_client_;
    MissionsConfigSource config_source_;
    runtime::BlockingPool* pool_;
    ServiceSettings settings_;
    // Rung by the missions loop after its first load and whenever it stores a list; the
    // trajectory loop waits on it.
    runtime::WakeSignal missions_news_;
};

}  // namespace vantorel
