/*
 * Fetches a short text over HTTP on a pool thread and answers it as a JSON string. The coroutine
 * hands the blocking function to the pool, and that function cleans the body before quoting it.
 */
#include "commands/version_command.hpp"

#include "common/utf8.hpp"
#include "horizons/white_space.hpp"
#include "http/http_client.hpp"
#include "json/writer.hpp"

namespace vantorel {

std::string version_text(std::string body) {
    const std::string text = utf8_lossy(std::move(body));
    return std::string(text::trim(text));
}

CommandAnswer fetch_version_blocking(const VersionSettings& settings) {
    std::string body;
    {
        // No user agent and no header of its own; released before the call is answered.
        auto client = http::Client::create(http::ClientOptions{settings.timeout, std::nullopt});
        if (!client.ok()) return err(client.error().display());
        http::Request request;
        request.url = settings.url;
        request.body_cap = kVersionBodyLimit;
        auto reply = client->get(request);
        if (!reply.ok()) return err(reply.error().display());
        body = std::move(reply->body);  // any status: an error page is answered like a version
    }
    json::Output out;
    // Quotes and escapes the text: a body of 1.2.3 and a newline becomes "1.2.3" with its quotes.
    out.text(version_text(std::move(body)));
    return out.take();
}

asio::awaitable<CommandAnswer> fetch_latest_version(runtime::BlockingPool& pool,
                                                    VersionSettings settings) {
    // The job owns its settings, so the pool thread reads nothing from this coroutine's frame.
    auto job = [settings = std::move(settings)] { return fetch_version_blocking(settings); };
    auto done = co_await runtime::run_blocking(pool, std::move(job));
    // Failure here is the pool's; an HTTP failure sits inside the value and passes through
    // unchanged.
    if (!done.ok()) co_return err(std::string("the version request could not be run"));
    co_return std::move(done).value();
}

}  // namespace vantorel
