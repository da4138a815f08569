/*
 * Chooses where the mission list comes from and loads it. from_env settles on a file, a remote URL
 * or the bundled choice and logs it; load then runs the matching coroutine, which does its
 * blocking read or fetch on the BlockingPool and parses the result. A failed load is logged and
 * turned into nullopt, the same value that Bundled gives, so the caller cannot tell these cases
 * apart by the result.
 */
#include "missions_config/missions_config_source.hpp"

#include <string_view>

#include "common/env.hpp"
#include "common/fatal.hpp"
#include "common/text_file.hpp"
#include "http/reason_phrase.hpp"
#include "log/log.hpp"
#include "missions/mission_list_reader.hpp"
#include "missions_config/url_for_log.hpp"

namespace vantorel {
namespace {

void log_info(const std::string& message) {
    log::info(log::kMissionsConfigTarget, message);
}
void log_warn(const std::string& message) {
    log::warn(log::kMissionsConfigTarget, message);
}
void log_error(const std::string& message) {
    log::error(log::kMissionsConfigTarget, message);
}

// For example, 404 gives "404 Not Found"; a code without a known phrase keeps its number and gets
// the placeholder.
std::string status_text(int status) {
    const auto phrase = http::canonical_reason(status);
    return std::to_string(status) + " " + std::string(phrase ? *phrase : "<unknown status code>");
}

// What a failed read of the body as a mission list reports; the reader's own message stays out.
constexpr std::string_view kDecodeError = "error decoding response body";

using Loaded = std::optional<std::vector<Mission>>;

// The job copies path, but the coroutine holds references, so path and pool must outlive it. The
// two checks cover different layers: read.ok() tells whether the job itself completed, read->ok()
// whether the file could be read. An empty mission list is a success, not nullopt.
asio::awaitable<Loaded> load_file(const std::string& path, runtime::BlockingPool& pool) {
    // A named job: g++ 12 destroys some temporaries of a co_await expression twice.
    auto job = [path] { return read_text_file(path); };
    auto read = co_await runtime::run_blocking(pool, std::move(job));
    if (!read.ok()) {
        log_warn("Missions config: could not read " + path + ": background task failed");
        co_return std::nullopt;
    }
    if (!read->ok()) {
        log_warn("Missions config: could not read " + path + ": " + read->error());
        co_return std::nullopt;
    }
    auto missions = parse_mission_list_from_text(read->value());
    if (!missions.ok()) {
        log_error("Missions config: parse error in " + path + ": " + missions.error().display());
        co_return std::nullopt;
    }
    log_info("Missions config: loaded " + std::to_string(missions->size()) + " missions from " +
             path);
    co_return std::move(missions).value();
}

// The job keeps a bare pointer to remote.client, so the object that owns remote must stay alive
// until the await is over.
asio::awaitable<Loaded> load_remote(const MissionsConfigSource::Remote& remote,
                                    runtime::BlockingPool& pool) {
    const std::string shown = url_for_log(remote.url);
    http::Request request{remote.url, {}, kMissionsConfigBodyLimit};
    const http::Client* client = &remote.client;
    auto job = [client, request = std::move(request)] { return client->get(request); };
    auto got = co_await runtime::run_blocking(pool, std::move(job));
    if (!got.ok()) {
        log_warn("Missions config: fetch failed from " + shown + ": background task failed");
        co_return std::nullopt;
    }
    // A failure after the reply's head: an error status is reported as such, since its body is
    // never wanted; for a success status the body could not be read.
    const int status = got->ok() ? got->value().status : got->error().head_status;
    // A status of 0 means that no reply head arrived, and goes on to the error branch below.
    // Example: a 404 whose body broke off carries head_status 404 and is logged here as HTTP 404,
    // not as a transfer error.
    if (status != 0 && (status < 200 || status > 299)) {
        log_warn("Missions config: remote returned HTTP " + status_text(status) + " from " + shown);
        co_return std::nullopt;
    }
    if (!got->ok()) {
        const http::Error& e = got->error();
        // By now status is 0 or in the 200 range. A Transfer error after a success head counts as
        // a parse error and is logged as an error; other failures, such as those with status 0,
        // are warnings.
        if (status != 0 && e.kind == http::ErrorKind::Transfer) {
            log_error("Missions config: parse error from " + shown + ": " + e.display());
        } else {
            log_warn("Missions config: fetch failed from " + shown + ": " + e.display());
        }
        co_return std::nullopt;
    }
    const http::Response& response = got->value();
    auto missions = parse_mission_list_from_bytes(response.body);
    if (!missions.ok()) {
        log_error("Missions config: parse error from " + shown + ": " + std::string(kDecodeError));
        co_return std::nullopt;
    }
    log_info("Missions config: fetched " + std::to_string(missions->size()) + " missions from " +
             shown);
    co_return std::move(missions).value();
}

}  // namespace

MissionsConfigSource MissionsConfigSource::from_env(const MissionsConfigSettings& settings) {
    // The file takes precedence over the URL. An empty path counts as unset and falls through to
    // the URL choice.
    if (auto path = env_text("MISSIONS_CONFIG_PATH"); path && !path->empty()) {
        log_info("Missions config source: file at " + *path);
        return MissionsConfigSource(File{std::move(*path)});
    }
    std::string url = settings.default_url;
    // Unset and empty differ here: unset keeps default_url, while empty selects Bundled, so that
    // no client is built.
    if (auto configured = env_text("MISSIONS_CONFIG_URL")) {
        if (configured->empty()) {
            log_info("Missions config source: bundled only");
            return MissionsConfigSource(Bundled{});
        }
        url = std::move(*configured);
    }
    log_info("Missions config source: remote " + url_for_log(url));
    auto client = http::Client::create({settings.timeout, std::string(kMissionsConfigUserAgent)});
    if (!client.ok())
        fatal_stop("failed to build HTTP client for missions config: " + client.error().display());
    // Taking the client's value relies on fatal_stop not returning when creation failed.
    return MissionsConfigSource(Remote{std::move(url), std::move(client).value()});
}

// The helpers work on references into kind_, so this object has to live until the awaitable
// finishes. Bundled matches neither test and ends in nullopt without a log line.
asio::awaitable<Loaded> MissionsConfigSource::load(runtime::BlockingPool& pool) const {
    if (const auto* file = std::get_if<File>(&kind_))
        co_return co_await load_file(file->path, pool);
    if (const auto* remote = std::get_if<Remote>(&kind_))
        co_return co_await load_remote(*remote, pool);
    co_return std::nullopt;
}

}  // namespace vantorel
