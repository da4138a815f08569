#pragma once
// The command dispatcher: the five commands of the page by exact name, each call taken into a
// task of its own on the application's task runtime and answered there exactly once.
#include <memory>

#include "commands/version_command.hpp"
#include "runtime/blocking_pool.hpp"
#include "service/tracking_service.hpp"
#include "webview/invoke.hpp"

namespace vantorel::shell {

// The managed state of the four service commands (their parameter `service`).
using ServiceRef = std::shared_ptr<TrackingService>;

// What the commands need besides the call: the pool for blocking work and the version endpoint.
struct CommandSettings {
    runtime::BlockingPool* pool = nullptr;
    VersionSettings version;
};

// True when the call was taken into a task; false, with the call untouched and unanswered, when
// its name is none of the five.
bool invoke_handler(webview::Invoke& call, const CommandSettings& settings);

}  // namespace vantorel::shell
