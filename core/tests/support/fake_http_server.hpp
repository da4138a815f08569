#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests. Each request gets the
// next queued reply (or the handler's, or a 404). Replies can declare a length and hold the
// connection, stall half-way, be chunked, redirect, or wait at a gate until the test opens it.
// Every request line and header received is logged. The destructor stops and joins everything.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vantorel::testing {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct ReceivedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string version;
    Headers headers;  // in the order received
    std::string body;

    // The first header of this name, compared without letter case.
    std::optional<std::string> header(std::string_view name) const;
};

// Holds a reply until release(). A test waits for arrival to know the request is in flight.
class ReplyGate {
  public:
    void release();
    bool wait_arrived(std::chrono::milliseconds timeout);

    // Server side: marks the arrival, then waits for release() or abort().
    bool pass();
    void abort();

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool arrived_ = false;
    bool released_ = false;
    bool aborted_ = false;
};

struct FakeReply {
    enum class Framing {
        Length,   // Content-Length (declared_length or the body's size); connection kept
        Chunked,  // Transfer-Encoding: chunked, in pieces of chunk_size
        Close,    // no length: the body ends when the connection closes
    };

    int status = 200;
    std::string reason;  // empty: the standard phrase
    Headers headers;
    std::string body;
    Framing framing = Framing::Length;
    std::optional<std::uint64_t> declared_length;
    std::size_t chunk_size = 1024;
    // Sends only this many body bytes, then holds the connection open until the client leaves.
    std::optional<std::size_t> stall_after;
    // Closes the connection after the reply without announcing it in the head.
    bool close_after = false;
    std::shared_ptr<ReplyGate> gate;

    static FakeReply text(int status, std::string body, std::string content_type = "text/plain");
    static FakeReply json(std::string body, int status = 200);
    // Declares a length and sends no body; the connection stays open.
    static FakeReply declared_without_body(std::uint64_t length);
    // Declares the whole body's length, sends the first `sent` bytes and stalls.
    static FakeReply stalled(std::string body, std::size_t sent);
    static FakeReply chunked(std::string body, std::size_t chunk_size);
    static FakeReply redirect(int status, std::string location);
};

class FakeHttpServer {
  public:
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string base_url() const;  // "http://127.0.0.1:<port>"

    void enqueue(FakeReply reply);
    // Answers requests once the queue is empty.
    void set_handler(std::function<FakeReply(const ReceivedRequest&)> handler);

    std::vector<ReceivedRequest> requests() const;
    std::size_t request_count() const;
    // Connections accepted so far.
    std::size_t connection_count() const;
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Stops accepting, wakes every connection and joins all threads; the destructor calls it.
    void stop();

  private:
    void accept_loop();
    void serve(int fd);
    FakeReply next_reply(const ReceivedRequest& request);
    bool wait_readable(int fd) const;
    bool send_all(int fd, std::string_view data) const;
    void hold_until_closed(int fd) const;

    int listen_fd_ = -1;
    int wake_read_ = -1;
    int wake_write_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    bool stopped_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable request_cv_;
    std::deque<FakeReply> queue_;
    std::function<FakeReply(const ReceivedRequest&)> handler_;
    std::vector<ReceivedRequest> log_;
    std::vector<std::shared_ptr<ReplyGate>> gates_;
    std::vector<std::thread> connections_;
    std::size_t accepted_ = 0;
    std::thread acceptor_;
};

}  // namespace vantorel::testing
