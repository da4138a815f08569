/*
 * Waits for the service's status and writes it as JSON; the coroutine's own shared pointer keeps
 * the service alive meanwhile.
 */
#include "commands/dsn_status_command.hpp"

namespace vantorel {

asio::awaitable<CommandAnswer> get_dsn_status(std::shared_ptr<const TrackingService> service) {
    DsnStatus status = co_await service->get_dsn_status();
    co_return answer_from_body(dsn_status_json_body(std::move(status)));
}

}  // namespace vantorel
