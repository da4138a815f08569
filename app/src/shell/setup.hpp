#pragma once
// The setup hook: runs once on the main thread when the window "main" exists, before the loop
// serves any command.
#include <memory>
#include <string>

#include "common/result.hpp"
#include "shell/invoke_handler.hpp"
#include "shell/shell_settings.hpp"
#include "webview/builder.hpp"

namespace vantorel::shell {

// Creates and starts the service, starts both forwarders and registers the service as managed
// state; hands the commands the application's blocking pool. Always succeeds.
Status<std::string> setup(webview::App& app, CommandSettings& commands, ServiceSettings service);

}  // namespace vantorel::shell
