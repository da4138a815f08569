#include "shell/setup.hpp"

#include "shell/setup_tracking.hpp"

namespace vantorel::shell {

Status<std::string> setup(webview::App& app, CommandSettings& commands, ServiceSettings service) {
    runtime::BlockingPool& pool = app.runtime().blocking_pool();
    // Set before any command is delivered: the loop serves nothing until setup has returned.
    commands.pool = &pool;
    setup_tracking(app.handle(), pool, std::move(service));
    return Unit{};
}

}  // namespace vantorel::shell
