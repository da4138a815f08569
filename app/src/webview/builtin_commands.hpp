#pragma once
// The framework's own commands, by plugin: "event" (listen, unlisten, emit), "app" (the
// application's identity) and "window" (the calling window's queries and actions). Called by the
// router once a call has passed the capability check; answers at once.
#include <memory>
#include <string_view>

#include "config/app_context.hpp"
#include "webview/app_handle.hpp"
#include "webview/event_listeners.hpp"
#include "webview/page_call.hpp"
#include "webview/window_port.hpp"

namespace vantorel::webview {

inline constexpr std::string_view kFrameworkVersion = "0.1.0";

// `call.command` is "plugin:NAME|COMMAND"; `window` and `listeners` are the calling web view's.
void answer_builtin_command(const PageCall& call, const config::AppContext& context,
                            const std::shared_ptr<AppShared>& shared, WindowPort& window,
                            EventListeners& listeners);

}  // namespace vantorel::webview
