/*
 * Installs the console logger first and the GLib bridge only if that succeeded, so a refused call
 * leaves both alone.
 */
#include "shell/logging.hpp"

#include "log/console.hpp"
#include "shell/glib_log_bridge.hpp"

namespace vantorel::shell {

Status<std::string> install_logger(std::string_view default_filter) {
    if (auto installed = log::install_logger(default_filter); !installed.ok()) return installed;
    return install_glib_log_bridge();
}

}  // namespace vantorel::shell
