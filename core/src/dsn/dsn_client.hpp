#pragma once
// Fetches the DSN Now feed once and reads it into a DsnStatus. Blocking: run it on the blocking
// pool. Every call is one fresh request; nothing is kept between calls.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "dsn/dsn_error.hpp"
#include "http/http_client.hpp"
#include "missions/live_records.hpp"

namespace vantorel {

inline constexpr std::string_view kDsnFeedPath = "/dsn/data/dsn.xml";
inline constexpr std::size_t kDsnBodyLimit = 1'048'576;  // bytes, declared or read
inline constexpr std::chrono::milliseconds kDsnTimeout{10'000};

// The HTTP client of the feed and where the feed lives. Safe to share between threads.
struct DsnClient {
    http::Client http;
    std::string base_url;  // scheme and host, e.g. "https://host"; the feed path is appended
};

// One whole-request time-out and nothing else: no user agent. Fails only when the HTTP client
// cannot be built.
Result<DsnClient, http::Error> new_dsn_client(std::string base_url = VANTOREL_DSN_BASE_URL,
                                              std::chrono::milliseconds timeout = kDsnTimeout);

// GET of the feed. A transfer failure or a status outside 200-299 is DsnError::Http; a body over
// the limit, or one that is not well-formed XML, is DsnError::Parse. Invalid UTF-8 in the body
// becomes U+FFFD.
Result<DsnStatus, DsnError> fetch_dsn_status(const DsnClient& client);

}  // namespace vantorel
