#pragma once
// Reading the few fixed addresses of the configuration.
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "config/app_config.hpp"

namespace vantorel::config {

// "scheme://host[:port]/path" with a letter-led scheme and a non-empty host; the path defaults
// to "/".
Result<Url, std::string> parse_url(std::string_view text);

// "major.minor.patch", decimal without leading zeros.
Result<SemVer, std::string> parse_semver(std::string_view text);

}  // namespace vantorel::config
