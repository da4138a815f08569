#include "shell/forwarders.hpp"

#include "commands/json_bodies.hpp"

namespace vantorel::shell {
namespace {

// True to wait for the next item, false once the channel is closed. A lag only moves the
// receiver on to the oldest item still kept.
bool keeps_receiving(const runtime::RecvError& error) {
    return error.kind == runtime::RecvError::Kind::Lagged;
}

}  // namespace

asio::awaitable<void> forward_dsn_updates(webview::AppHandle app,
                                          runtime::BroadcastReceiver<DsnStatus> rx) {
    for (;;) {
        auto status = co_await rx.recv();
        if (!status.ok()) {
            if (keeps_receiving(status.error())) continue;
            co_return;
        }
        auto args = dsn_update_event_args(kDsnUpdateEvent, *status);
        if (!args.ok()) continue;
        [[maybe_unused]] auto emitted = app.emit(args->event, std::move(args->payload));
    }
}

asio::awaitable<void> forward_mission_updates(webview::AppHandle app,
                                              runtime::BroadcastReceiver<Unit> rx) {
    for (;;) {
        auto signal = co_await rx.recv();
        if (!signal.ok()) {
            if (keeps_receiving(signal.error())) continue;
            co_return;
        }
        [[maybe_unused]] auto emitted = app.emit(kMissionsUpdatedEvent, "null");
    }
}

}  // namespace vantorel::shell
