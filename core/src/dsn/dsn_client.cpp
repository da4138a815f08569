/*
 * Fetches the feed over HTTP and hands its text to the parser. A failed transfer or a status
 * outside 200..299 becomes an http error, while an oversized body becomes a parse error, whichever
 * check notices it. Status and size are checked before the body is decoded.
 */
#include "dsn/dsn_client.hpp"

#include "common/utf8.hpp"
#include "dsn/dsn_parser.hpp"
#include "http/reason_phrase.hpp"

namespace vantorel {
namespace {

constexpr std::string_view kTooLarge = "DSN response exceeds size limit";

// A base gives the same URL with or without trailing slashes.
std::string feed_url(std::string_view base) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base) + std::string(kDsnFeedPath);
}

// An error reply carries no feed; the caller keeps the status it has.
http::Error status_error(int status) {
    std::string message = "HTTP status " + std::to_string(status);
    // A status without a known phrase is reported by its number alone.
    if (const auto reason = http::canonical_reason(status)) {
        message += ' ';
        message += *reason;
    }
    return http::Error{http::ErrorKind::Transfer, std::move(message)};
}

}  // namespace

Result<DsnClient, http::Error> new_dsn_client(std::string base_url,
                                              std::chrono::milliseconds timeout) {
    http::ClientOptions options;
    options.timeout = timeout;
    Result<http::Client, http::Error> client = http::Client::create(std::move(options));
    if (!client) return err(std::move(client).error());
    // The base URL is kept as given; feed_url trims it on each fetch.
    return DsnClient{std::move(client).value(), std::move(base_url)};
}

Result<DsnStatus, DsnError> fetch_dsn_status(const DsnClient& client) {
    http::Request request;
    request.url = feed_url(client.base_url);
    request.body_cap = kDsnBodyLimit;
    Result<http::Response, http::Error> reply = client.http.get(request);
    if (!reply) {
        // The client's own size error gets the same text as the check further down, so callers see
        // one kind of failure.
        if (reply.error().kind == http::ErrorKind::BodyTooLarge) {
            return err(DsnError::parse(std::string(kTooLarge)));
        }
        return err(DsnError::http(std::move(reply).error()));
    }
    http::Response& response = reply.value();
    if (response.status < 200 || response.status > 299) {
        return err(DsnError::http(status_error(response.status)));
    }
    // The declared length may be absent, so the received size is tested too. A body of exactly
    // kDsnBodyLimit bytes passes.
    if ((response.content_length && *response.content_length > kDsnBodyLimit) ||
        response.body.size() > kDsnBodyLimit) {
        return err(DsnError::parse(std::string(kTooLarge)));
    }
    // Invalid bytes become U+FFFD, so a stray one does not by itself reject the feed before
    // parsing.
    return parse_dsn_xml(utf8_lossy(std::move(response.body)));
}

}  // namespace vantorel
