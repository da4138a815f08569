#pragma once
// The process-wide logger of the program: the console logger of the core with the bridge of the
// platform libraries' log behind it.
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vantorel::shell {

inline constexpr std::string_view kMainLogFilter = "info,quorvane_core=debug,quorvane_app=debug";
inline constexpr std::string_view kRunLogFilter = "info,quorvane_core=debug";

// Fails, changing nothing, when a logger is already installed.
Status<std::string> install_logger(std::string_view default_filter);

}  // namespace vantorel::shell
