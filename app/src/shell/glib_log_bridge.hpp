#pragma once
// Routes GLib's structured log (and with it GTK's and WebKit's records) into our logger.
#include <string>

#include "common/result.hpp"

namespace vantorel::shell {

// Installs the writer for the process. GLib allows one writer per process: a second call fails.
Status<std::string> install_glib_log_bridge();

}  // namespace vantorel::shell
