#pragma once
// Blocking HTTP GET over libcurl. One transfer handle per request, so a Client is an immutable set
// of options that any number of threads may share. Callers run these calls on a blocking pool.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
    std::string url;    // absolute http or https URL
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
    // The reply's status when its head had arrived before the failure (reading the body failed);
    // 0 when there was no reply head, or only one of a redirect that was being followed.
    int head_status = 0;

    const std::string& display() const { return message; }
};

class Client {
  public:
    static Result<Client, Error> create(ClientOptions options = {});

    Result<Response, Error> get(const Request& request) const;

    const ClientOptions& options() const { return options_; }

  private:
    explicit Client(ClientOptions options) : options_(std::move(options)) {}

    ClientOptions options_;
};

}  // namespace vantorel::http
