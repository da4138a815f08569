#pragma once
// The two tasks that turn the service's broadcasts into page events: every DSN status into
// "dsn:update" with the status as payload, every missions-updated signal into "missions:updated"
// with null. A failed emit is ignored. A forwarder that fell behind goes on with the items the
// channel still holds (the older ones are lost to it); it ends only when the channel is closed.
#include <asio/awaitable.hpp>

#include "common/result.hpp"
#include "missions/live_records.hpp"
#include "runtime/broadcast.hpp"
#include "webview/app_handle.hpp"

namespace vantorel::shell {

inline constexpr std::string_view kDsnUpdateEvent = "dsn:update";
inline constexpr std::string_view kMissionsUpdatedEvent = "missions:updated";

asio::awaitable<void> forward_dsn_updates(webview::AppHandle app,
                                          runtime::BroadcastReceiver<DsnStatus> rx);
asio::awaitable<void> forward_mission_updates(webview::AppHandle app,
                                              runtime::BroadcastReceiver<Unit> rx);

}  // namespace vantorel::shell
