// The service's background loops: DSN poll, trajectory refresh, missions configuration.
#include <algorithm>
#include <asio/this_coro.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
    TrackingService& s = *service;
    runtime::Clock& clock = *s.settings_.clock;
    // Whatever was stored before a run starts is covered by it.
    auto run = [&s]() -> asio::awaitable<std::vector<std::string>> {
        s.missions_news_.take();
        co_return co_await s.refresh_covering();
    };

    // The first run covers a configured list's missions when its first load answers in time.
    if (!std::holds_alternative<MissionsConfigSource::Bundled>(s.config_source_.kind()))
        co_await s.missions_news_.wait_until(clock, clock.now() + s.settings_.first_list_wait);
    std::vector<std::string> covered = co_await run();

    // Runs on the grid of the timer; between ticks, a stored list with missions the last run did
    // not cover gets a run at once. Such a run leaves the grid where it is.
    runtime::Interval interval(clock, s.settings_.trajectory_period);
    co_await interval.tick();
    for (;;) {
        co_await s.missions_news_.wait_until(clock, interval.deadline());
        if (clock.now() >= interval.deadline()) {
            co_await interval.tick();
            log::info(log::kServiceTarget, "Refreshing trajectory data...");
        } else {
            if (!s.missions_news_.take() || !s.holds_missions_beyond(covered)) continue;
            log::info(log::kServiceTarget,
                      "New missions in the list: refreshing trajectory data...");
        }
        covered = co_await run();
    }
}

asio::awaitable<void> TrackingService::missions_config_loop(
    std::shared_ptr<TrackingService> service) {
    // Nothing when the load gave no list; else whether the stored list differs from the one
    // before. Only this loop writes the list, so what is compared is what gets replaced.
    auto load_and_store = [](TrackingService& s,
                             std::string_view done) -> asio::awaitable<std::optional<bool>> {
        auto loaded = co_await s.config_source_.load(*s.pool_);
        if (!loaded) co_return std::nullopt;
        const bool changed = s.missions_.read(
            [&loaded](const std::vector<Mission>& current) { return current != *loaded; });
        s.missions_.replace(std::move(*loaded));
        log::info(log::kServiceTarget, done);
        co_return changed;
    };
    auto first = [service, load_and_store]() -> asio::awaitable<void> {
        // The page holds the catalogue by now: any list is news to it.
        const auto stored =
            co_await load_and_store(*service, "Missions config: initial load complete");
        if (stored.has_value()) service->signal_missions_updated();
        // The first trajectory run waits for this answer, a list or nothing.
        service->missions_news_.notify();
    };
    auto again = [service, load_and_store]() -> asio::awaitable<void> {
        log::info(log::kServiceTarget, "Missions config: checking for updates...");
        const auto changed =
            co_await load_and_store(*service, "Missions config: updated successfully");
        if (!changed) co_return;
        if (*changed) service->signal_missions_updated();
        service->missions_news_.notify();
    };
    co_await runtime::run_now_then_every(*service->settings_.clock,
                                         service->settings_.missions_config_period, first, again);
}

bool TrackingService::holds_missions_beyond(const std::vector<std::string>& covered) const {
    std::vector<std::string> ids = missions_.read([](const std::vector<Mission>& missions) {
        std::vector<std::string> out;
        out.reserve(missions.size());
        for (const Mission& m : missions) out.push_back(m.id);
        return out;
    });
    return std::any_of(ids.begin(), ids.end(), [&covered](const std::string& id) {
        return std::find(covered.begin(), covered.end(), id) == covered.end();
    });
}

}  // namespace vantorel
