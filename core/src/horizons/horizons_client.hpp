#pragma once
// The road to the Horizons API: one GET per attempt for a table of state vectors, the reply's
// size guarded, its JSON envelope and table read, and a window that Horizons refuses narrowed to
// the dates it names, up to three requests per call. Blocking; run it on a blocking pool.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.hpp"
#include "common/result.hpp"
#include "horizons/horizons_error.hpp"
#include "http/http_client.hpp"
#include "missions/live_records.hpp"

namespace vantorel {

inline constexpr std::string_view kHorizonsApiPath = "/api/horizons.api";
inline constexpr std::chrono::milliseconds kHorizonsTimeout{30'000};
inline constexpr std::size_t kHorizonsBodyLimit = 5'242'880;
inline constexpr int kHorizonsMaxRequests = 3;

// The HTTP client of the Horizons API and the host it asks. Safe to share between threads.
struct HorizonsClient {
    http::Client http;
    std::string base_url;  // scheme and host, no trailing path
};

Result<HorizonsClient, http::Error> new_horizons_client(
    std::string base_url = VANTOREL_HORIZONS_BASE_URL,
    std::chrono::milliseconds timeout = kHorizonsTimeout);

// The encoded query of one request; the instants are UTC and sent in TDB.
Result<std::string, HorizonsError> horizons_query(std::string_view center, std::string_view step,
                                                  UtcDateTime start, UtcDateTime stop,
                                                  int32_t command);

// The samples of `command` around `center` from start to stop, each labelled `label`.
Result<std::vector<TrajectoryPoint>, HorizonsError> fetch_horizons_vectors(
    const HorizonsClient& client, std::string_view center, std::string_view step,
    std::string_view label, UtcDateTime start, UtcDateTime stop, int32_t command);

}  // namespace vantorel
