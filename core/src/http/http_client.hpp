#pragma once
// Blocking HTTP GET over libcurl. A Client is an immutable set of options with a connection cache
// that its copies share: a request takes an idle transfer handle, whose open connections it can
// reuse, and gives it back when done; concurrent requests take different handles. Any number of
// threads may share a Client. Callers run these calls on a blocking pool.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vantorel::http {

// Initialises libcurl once for the process. Call at start, before any other thread exists;
// later calls do nothing. Client::create calls it as well.
void global_init();

struct ClientOptions {
    // One deadline for connecting, sending and reading the whole body; zero means none.
    std::chrono::milliseconds timeout{30'000};
    // No User-Agent header is sent unless this is set.
    std::optional<std::string> user_agent;
};

struct Request {
    std::string url;    // absolute http or https URL; any other scheme, or none, fails
    std::string query;  // already encoded, without the leading '?'; appended when not empty
    // Largest accepted body. A declared Content-Length above it fails at once; an undeclared body
    // fails as soon as it grows past it.
    std::optional<std::size_t> body_cap;
};

struct Response {
    int status = 0;
    std::optional<std::uint64_t> content_length;  // as declared by the server
    std::string body;
};

enum class ErrorKind {
    Transfer,      // URL, connection, TLS, time-out, redirect, reading the body
    BodyTooLarge,  // the body cap of the request was passed
};

struct Error {
    ErrorKind kind = ErrorKind::Transfer;
    std::string message;  // libcurl's description of the failure
    // The reply's status when its status line had arrived before the failure (the head was
    // refused or the body failed); 0 when there was none, or only one of an interim head or of a
    // redirect that was being followed.
    int head_status = 0;

    const std::string& display() const { return message; }
};

// The hosts that never go through a proxy: loopback, and those of the user's own no-proxy list
// (`user`, the value of no_proxy or NO_PROXY), in libcurl's list form.
std::string no_proxy_hosts(std::optional<std::string_view> user);

class ConnectionCache;

class Client {
  public:
    // Reads the user's no-proxy list from the environment once, here.
    static Result<Client, Error> create(ClientOptions options = {});

    Result<Response, Error> get(const Request& request) const;

    const ClientOptions& options() const { return options_; }

  private:
    Client(ClientOptions options, std::string no_proxy, std::shared_ptr<ConnectionCache> cache)
        : options_(std::move(options)), no_proxy_(std::move(no_proxy)), cache_(std::move(cache)) {}

    ClientOptions options_;
    std::string no_proxy_;
    std::shared_ptr<ConnectionCache> cache_;
};

}  // namespace vantorel::http
