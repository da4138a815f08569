#pragma once
// Links that leave the app: they open in the desktop's browser, and a link that cannot be
// opened says so in the log.
#include <string_view>

namespace vantorel::webview {

inline constexpr std::string_view kNavigationLogTarget = "vantorel_webview::navigation";

// Logs one WARN line for a link the desktop could not open, with the address cut as the log
// shows outside texts.
void report_link_not_opened(std::string_view uri, std::string_view reason);

}  // namespace vantorel::webview
