#pragma once
// The origin the framework serves its pages from.
#include <string_view>

namespace vantorel::webview {

inline constexpr std::string_view kAppScheme = "vantorel";
inline constexpr std::string_view kAppOrigin = "vantorel://localhost";

// True for a URI of the app origin ("vantorel://localhost/...").
bool is_app_uri(std::string_view uri);

}  // namespace vantorel::webview
