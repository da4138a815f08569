#pragma once
// Records of the platform libraries (GLib, GTK, WebKit report through GLib's structured log),
// turned into events of our logger: same filter, same writer, the log domain as the target.
#include <string_view>

#include "log/log.hpp"

namespace vantorel::shell {

// GLib's levels, most severe first.
enum class PlatformLevel { Error, Critical, Warning, Message, Info, Debug };

log::Level to_log_level(PlatformLevel level);

// The target of a record without a domain.
inline constexpr std::string_view kPlatformDefaultTarget = "glib";

void forward_platform_record(std::string_view domain, PlatformLevel level,
                             std::string_view message);

}  // namespace vantorel::shell
