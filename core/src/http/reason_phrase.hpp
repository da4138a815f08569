#pragma once
// Standard reason phrases of HTTP status codes.
#include <optional>
#include <string_view>

namespace vantorel::http {

// The registered phrase of a status code ("Not Found" for 404), or none for a code without one.
std::optional<std::string_view> canonical_reason(int status);

}  // namespace vantorel::http
