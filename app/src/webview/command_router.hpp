#pragma once
// Where each command call of the page goes: the origin check, the capability check of the
// framework's own commands, the built-in commands (builtin_commands.hpp), and the application's
// command handler.
#include <memory>
#include <string>

#include "config/app_context.hpp"
#include "webview/acl.hpp"
#include "webview/event_listeners.hpp"
#include "webview/invoke.hpp"
#include "webview/page_call.hpp"
#include "webview/window_port.hpp"

namespace vantorel::webview {

class CommandRouter {
  public:
    CommandRouter(const config::AppContext& context, std::shared_ptr<AppShared> shared,
                  InvokeHandler handler)
        : context_(context), shared_(std::move(shared)), handler_(std::move(handler)) {}

    // Answers the call, now or later (application commands answer from their task). Runs on
    // the GTK thread.
    // `listeners` are those of the calling web view.
    void route(PageCall call, const Caller& caller, WindowPort& window,
               EventListeners& listeners) const;

  private:
    const config::AppContext& context_;
    std::shared_ptr<AppShared> shared_;
    InvokeHandler handler_;
};

// "Command {} not found".
std::string command_not_found(std::string_view command);

}  // namespace vantorel::webview
