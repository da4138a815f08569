#pragma once
// The command fetch_latest_version: one GET of the version endpoint over a client of its own,
// the body (whatever the status) decoded as UTF-8 with U+FFFD for invalid bytes and trimmed of
// Unicode white space, answered as one JSON string.
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <string>

#include "commands/command_answer.hpp"
#include "runtime/blocking_pool.hpp"

namespace vantorel {

inline constexpr std::chrono::milliseconds kVersionTimeout{5'000};
// A version text is a few bytes; a larger body is refused rather than held in memory.
inline constexpr std::size_t kVersionBodyLimit = 64 * 1024;

struct VersionSettings {
    std::string url = VANTOREL_VERSION_URL;
    std::chrono::milliseconds timeout = kVersionTimeout;
};

// The answer text of a reply body: lossy UTF-8, then trimmed.
std::string version_text(std::string body);

// Blocking: builds a client, makes the request and reads the body. The JSON string on success,
// the HTTP client's description of the failure otherwise.
CommandAnswer fetch_version_blocking(const VersionSettings& settings);

// The same on the blocking pool; the calling task is suspended, not its thread.
asio::awaitable<CommandAnswer> fetch_latest_version(runtime::BlockingPool& pool,
                                                    VersionSettings settings);

}  // namespace vantorel
