#pragma once
// The process entry and the application entry. Both end the process: status 0 once the last
// window has closed, 101 (with a message on standard error) for every stop.
#include "shell/shell_settings.hpp"

namespace vantorel::shell {

// Installs the logger, then runs the application.
[[noreturn]] void main_entry(ShellSettings settings);

// Builds the application context on its own thread, builds the application and runs its window
// loop on the calling (main) thread.
[[noreturn]] void run(ShellSettings settings);

}  // namespace vantorel::shell
