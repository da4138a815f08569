// The service's background loops: DSN poll, trajectory refresh, missions configuration.
#include <asio/this_coro.hpp>

#include "log/log.hpp"
#include "runtime/interval.hpp"
#include "runtime/spawn.hpp"
#include "service/tracking_service.hpp"

namespace vantorel {

asio::awaitable<void> TrackingService::start(std::shared_ptr<TrackingService> service) {
    const auto executor = co_await asio::this_coro::executor;
    runtime::spawn(executor, "dsn_poll_loop", dsn_poll_loop(service));
    runtime::spawn(executor, "trajectory_refresh_loop", trajectory_refresh_loop(service));
    runtime::spawn(executor, "missions_config_loop", missions_config_loop(service));
}

asio::awaitable<void> TrackingService::dsn_poll_loop(std::shared_ptr<TrackingService> service) {
    runtime::Interval interval(*service->settings_.clock, service->settings_.dsn_poll_period);
    for (;;) {
        co_await interval.tick();
        auto fetched = co_await service->fetch_dsn();
        if (!fetched.ok()) {
            log::error(log::kServiceTarget, "DSN poll failed: " + fetched.error());
            continue;
        }
        DsnStatus& status = fetched.value();
        std::size_t dishes = 0;
        for (const DsnStation& station : status.stations) dishes += station.dishes.size();
        log::debug(log::kServiceTarget, "DSN update: " + std::to_string(status.stations.size()) +
                                            " stations, " + std::to_string(dishes) +
                                            " total dishes");
        service->dsn_status_.replace(status);
        // Nobody listening is fine: the status is dropped.
        [[maybe_unused]] auto sent = service->dsn_tx_.send(std::move(status));
    }
}

asio::awaitable<void> TrackingService::trajectory_refresh_loop(
    std::shared_ptr<TrackingService> service) {
    auto first = [service]() -> asio::awaitable<void> { co_await service->refresh_trajectories(); };
    auto again = [service]() -> asio::awaitable<void> {
        log::info(log::kServiceTarget, "Refreshing trajectory data...");
        co_await service->refresh_trajectories();
    };
    co_await runtime::run_now_then_every(*service->settings_.clock,
                                         service->settings_.trajectory_period, first, again);
}

asio::awaitable<void> TrackingService::missions_config_loop(
    std::shared_ptr<TrackingService> service) {
    auto load_and_store = [](TrackingService& s, std::string_view done) -> asio::awaitable<void> {
        auto loaded = co_await s.config_source_.load(*s.pool_);
        if (!loaded) co_return;
        s.missions_.replace(std::move(*loaded));
        log::info(log::kServiceTarget, done);
    };
    auto first = [service, load_and_store]() -> asio::awaitable<void> {
        co_await load_and_store(*service, "Missions config: initial load complete");
    };
    auto again = [service, load_and_store]() -> asio::awaitable<void> {
        log::info(log::kServiceTarget, "Missions config: checking for updates...");
        co_await load_and_store(*service, "Missions config: updated successfully");
    };
    co_await runtime::run_now_then_every(*service->settings_.clock,
                                         service->settings_.missions_config_period, first, again);
}

}  // namespace vantorel
