#pragma once
// Where a replacement mission list comes from: nowhere (the built-in catalogue stays), a local
// JSON file, or a remote endpoint. Chosen once from MISSIONS_CONFIG_PATH and MISSIONS_CONFIG_URL.
// A load gives a whole list or nothing; every failure is one log line.
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "http/http_client.hpp"
#include "missions/mission.hpp"
#include "runtime/blocking_pool.hpp"

namespace vantorel {

inline constexpr std::string_view kMissionsConfigUserAgent = "Vantorel/0.1.0";
inline constexpr std::chrono::milliseconds kMissionsConfigTimeout{15'000};
inline constexpr std::size_t kMissionsConfigBodyLimit = 16 * 1024 * 1024;

struct MissionsConfigSettings {
    std::string default_url = VANTOREL_MISSIONS_CONFIG_URL;
    std::chrono::milliseconds timeout = kMissionsConfigTimeout;
};

class MissionsConfigSource {
  public:
    struct Bundled {};
    struct File {
        std::string path;
    };
    struct Remote {
        std::string url;
        http::Client client;  // its own: 15 s for the whole request, user agent "Vantorel/0.1.0"
    };
    using Kind = std::variant<Bundled, File, Remote>;

    // Logs the choice. Stops the process when the remote source's client cannot be built.
    static MissionsConfigSource from_env(const MissionsConfigSettings& settings = {});

    explicit MissionsConfigSource(Kind kind) : kind_(std::move(kind)) {}

    const Kind& kind() const { return kind_; }

    // Reads the file or asks the endpoint afresh; blocking work runs on the pool.
    asio::awaitable<std::optional<std::vector<Mission>>> load(runtime::BlockingPool& pool) const;

  private:
    Kind kind_;
};

}  // namespace vantorel
