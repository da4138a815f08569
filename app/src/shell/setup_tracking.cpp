#include "shell/setup_tracking.hpp"

#include "runtime/spawn.hpp"
#include "shell/forwarders.hpp"
#include "shell/invoke_handler.hpp"

namespace vantorel::shell {

void setup_tracking(const webview::AppHandle& app, runtime::BlockingPool& pool,
                    ServiceSettings settings) {
    ServiceRef service = TrackingService::create(pool, std::move(settings));
    const asio::any_io_executor& executor = app.executor();

    // The loops may already send while the forwarders subscribe: what comes before is not sent on.
    runtime::spawn(executor, "service start", TrackingService::start(service));
    runtime::spawn(executor, "forward_dsn_updates",
                   forward_dsn_updates(app, service->subscribe_dsn()));
    runtime::spawn(executor, "forward_mission_updates",
                   forward_mission_updates(app, service->subscribe_missions_updated()));

    // Already registered would mean a second setup; the first service stays.
    [[maybe_unused]] const bool registered = app.state().manage(std::move(service));
}

}  // namespace vantorel::shell
