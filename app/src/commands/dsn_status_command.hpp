#pragma once
// The command get_dsn_status: the last polled status, or one fetched now (not stored), or an
// empty status stamped with the current time when that fetch fails (logged by the service).
#include <asio/awaitable.hpp>
#include <memory>

#include "commands/command_answer.hpp"
#include "service/tracking_service.hpp"

namespace vantorel {

asio::awaitable<CommandAnswer> get_dsn_status(std::shared_ptr<const TrackingService> service);

}  // namespace vantorel
