/*
 * Runs a small blocking HTTP server in which one thread accepts and each connection gets its own
 * thread. A connection thread reads a request, logs it, picks a reply, waits at the reply's gate
 * if there is one, then sends head and body and either loops for the next request or closes. One
 * mutex guards the queue, handler, log, gate list and connection counter. Socket waits also watch
 * a wake pipe, and gates can be aborted, so stop() can end threads that are waiting on a silent
 * client or an unopened gate.
 */
#include "support/fake_http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "http/reason_phrase.hpp"

namespace vantorel::testing {
namespace {

// Tested before each read, so the buffer can pass this limit by up to one read before the
// connection is dropped.
constexpr std::size_t kMaxHead = 64 * 1024;

// Folds ASCII letters only and ignores the locale, which is enough for header names.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Prints errno, so call it straight after the failed system call, before anything else can
// overwrite it.
[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::abort();
}

// Expects the head up to and including the line break of its last header, without the blank line.
// The target is what lies between the first and the last space: in "GET /a?b=1 HTTP/1.1" these are
// at 3 and 10, which gives "/a?b=1". Fewer than two spaces, or a header line without a colon,
// yields nullopt and the caller drops the connection.
std::optional<ReceivedRequest> parse_head(std::string_view head) {
    ReceivedRequest request;
    std::size_t line_end = head.find("\r\n");
    std::string_view line = head.substr(0, line_end);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return std::nullopt;
    request.method = line.substr(0, sp1);
    request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    request.version = line.substr(sp2 + 1);
    while (line_end != std::string_view::npos) {
        const std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        // After the last line break start equals the head's size, so the line is empty, line_end
        // is npos and the loop ends. When npos is found, the huge count is clamped by substr.
        line = head.substr(start, line_end - start);
        if (line.empty()) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        request.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                     std::string(trim(line.substr(colon + 1))));
    }
    return request;
}

// The size line is hexadecimal without a prefix: a piece of 26 bytes starts with "1a".
std::string chunk(std::string_view piece) {
    char size[20];
    const auto end = std::to_chars(size, size + sizeof size, piece.size(), 16).ptr;
    std::string out(size, end);
    out += "\r\n";
    out += piece;
    out += "\r\n";
    return out;
}

// The head and the body bytes as they go on the wire.
std::pair<std::string, std::string> encode(const FakeReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + ' ';
    head += reply.reason.empty() ? http::canonical_reason(reply.status).value_or("Unknown")
                                 : std::string_view(reply.reason);
    head += "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";

    std::string_view payload = reply.body;
    const bool stalls = reply.stall_after.has_value();
    // A stall point beyond the end of the body is clamped, so the whole body is sent and the
    // connection is still held.
    if (stalls) payload = payload.substr(0, *reply.stall_after);
    std::string body;
    switch (reply.framing) {
        case FakeReply::Framing::Length:
            // Uses the full body's size, not the cut payload's: stalled("hello", 2) announces 5
            // bytes and sends "he", which leaves the client waiting for three more.
            head += "Content-Length: " +
                    std::to_string(reply.declared_length.value_or(reply.body.size())) + "\r\n";
            body = payload;
            break;
        case FakeReply::Framing::Chunked: {
            head += "Transfer-Encoding: chunked\r\n";
            // A step of zero would never advance the loop below.
            const std::size_t step = reply.chunk_size == 0 ? 1 : reply.chunk_size;
            for (std::size_t at = 0; at < payload.size(); at += step) {
                body += chunk(payload.substr(at, step));
            }
            // The zero-size chunk ends the body, so a stalled reply must leave it out or the
            // client would take the body as complete. A body of "abcde" in steps of 2 gives chunks
            // of 2, 2 and 1 before it.
            if (!stalls) body += "0\r\n\r\n";
            break;
        }
        case FakeReply::Framing::Close:
            head += "Connection: close\r\n";
            body = payload;
            break;
    }
    head += "\r\n";
    return {std::move(head), std::move(body)};
}

}  // namespace

std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (iequals(n, name)) return v;
    return std::nullopt;
}

void ReplyGate::release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
}

bool ReplyGate::wait_arrived(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return arrived_; });
}

// The arrival is announced before the wait, so wait_arrived() can return while the reply is still
// held. A release is never reset: a gate opened early lets the reply straight through, as it does
// later replies sharing it. If both flags are set, the abort wins and the caller sends nothing.
bool ReplyGate::pass() {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    cv_.notify_all();
    cv_.wait(lock, [&] { return released_ || aborted_; });
    return released_ && !aborted_;
}

void ReplyGate::abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    cv_.notify_all();
}

FakeReply FakeReply::text(int status, std::string body, std::string content_type) {
    FakeReply r;
    r.status = status;
    r.headers.emplace_back("Content-Type", std::move(content_type));
    r.body = std::move(body);
    return r;
}

FakeReply FakeReply::json(std::string body, int status) {
    return text(status, std::move(body), "application/json");
}

FakeReply FakeReply::declared_without_body(std::uint64_t length) {
    FakeReply r = text(200, "");
    r.declared_length = length;
    // Zero is a present value, so the connection is held after the head, unlike with an empty
    // optional.
    r.stall_after = 0;
    return r;
}

FakeReply FakeReply::stalled(std::string body, std::size_t sent) {
    FakeReply r = text(200, std::move(body));
    r.stall_after = sent;
    return r;
}

FakeReply FakeReply::chunked(std::string body, std::size_t chunk_size) {
    FakeReply r = text(200, std::move(body));
    r.framing = Framing::Chunked;
    r.chunk_size = chunk_size;
    return r;
}

FakeReply FakeReply::redirect(int status, std::string location) {
    FakeReply r;
    r.status = status;
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

FakeHttpServer::FakeHttpServer() {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) fail("pipe2");
    wake_read_ = pipe_fds[0];
    wake_write_ = pipe_fds[1];

    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) fail("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() below reads back which one it was.
    addr.sin_port = 0;
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("bind");
    if (listen(listen_fd_, 64) != 0) fail("listen");
    socklen_t len = sizeof addr;
    if (getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        fail("getsockname");
    }
    port_ = ntohs(addr.sin_port);
    // Started last because the thread uses the listening socket and the pipe at once. The socket
    // already listens, so a client may connect as soon as the constructor returns.
    acceptor_ = std::thread([this] { accept_loop(); });
}

FakeHttpServer::~FakeHttpServer() {
    stop();
}

std::string FakeHttpServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// A reply is chosen when its request has been read, so queue it before sending the request;
// otherwise the handler or the 404 answers.
void FakeHttpServer::enqueue(FakeReply reply) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(reply));
}

void FakeHttpServer::set_handler(std::function<FakeReply(const ReceivedRequest&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<ReceivedRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::size_t FakeHttpServer::request_count() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

std::size_t FakeHttpServer::connection_count() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

bool FakeHttpServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return request_cv_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

// The order matters: raise the flag, wake the polls, abort the gates, join the threads, and close
// the descriptors last, since running threads still poll them. A second call returns at once, but
// stopped_ is a plain bool, so calls must not overlap. It also must not run on a server thread,
// for instance from a handler, as that thread would have to join itself.
void FakeHttpServer::stop() {
    if (stopped_) return;
    stopped_ = true;
    stopping_ = true;
    const char byte = 1;
    // The byte is never read: the pipe stays readable and wakes every poll from now on.
    [[maybe_unused]] const auto written = write(wake_write_, &byte, 1);
    {
        std::lock_guard lock(mutex_);
        for (const auto& gate : gates_) gate->abort();
    }
    // Joined without the lock, which the acceptor and the connection threads need in order to
    // finish.
    acceptor_.join();
    // The acceptor has ended, so the list no longer grows.
    for (auto& t : connections_) t.join();
    connections_.clear();
    close(listen_fd_);
    close(wake_read_);
    close(wake_write_);
}

// False means stopping or a failed poll. Shutdown wins over waiting data. A hang-up or error on fd
// counts as readable, so the following recv() or accept4() reports it.
bool FakeHttpServer::wait_readable(int fd) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    while (!stopping_) {
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[1].revents != 0) return false;
        if (fds[0].revents != 0) return true;
    }
    return false;
}

bool FakeHttpServer::send_all(int fd, std::string_view data) const {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a departed client into an error instead of a SIGPIPE that
        // would kill the test process. MSG_DONTWAIT keeps a client that has stopped reading from
        // blocking the thread here; the poll below waits instead and also sees the wake pipe.
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_read_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
            if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP)) != 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Discards whatever the client still sends, so that the zero-byte read marking its departure can
// be reached.
void FakeHttpServer::hold_until_closed(int fd) const {
    char sink[4096];
    while (wait_readable(fd)) {
        const ssize_t n = recv(fd, sink, sizeof sink, 0);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

void FakeHttpServer::accept_loop() {
    while (wait_readable(listen_fd_)) {
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Head and body go out in separate sends; without this a reused connection would wait
        // for the client's delayed acknowledgement between them.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(mutex_);
        ++accepted_;
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

FakeReply FakeHttpServer::next_reply(const ReceivedRequest& request) {
    std::optional<FakeReply> reply;
    std::function<FakeReply(const ReceivedRequest&)> handler;
    {
        std::lock_guard lock(mutex_);
        if (!queue_.empty()) {
            reply = std::move(queue_.front());
            queue_.pop_front();
        } else {
            handler = handler_;
        }
    }
    // The handler is a copy called without the lock, so it may take its time or call enqueue() and
    // requests() on this server without a deadlock.
    if (!reply) reply = handler ? handler(request) : FakeReply::text(404, "no scripted reply");
    if (reply->gate) {
        // stop() reads the list under the same lock after raising stopping_, so a gate added
        // later is aborted here.
        std::lock_guard lock(mutex_);
        gates_.push_back(reply->gate);
        if (stopping_) reply->gate->abort();
    }
    return std::move(*reply);
}

// Owns fd and closes it on the way out. Bytes read past one request stay in the buffer, so a
// following request that arrived early is not lost.
void FakeHttpServer::serve(int fd) {
    std::string buffer;
    char chunk_buf[16 * 1024];
    bool open = true;
    while (open) {
        std::size_t head_end;
        while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > kMaxHead || !wait_readable(fd)) {
                open = false;
                break;
            }
            const ssize_t n = recv(fd, chunk_buf, sizeof chunk_buf, 0);
            if (n <= 0) {
                open = false;
                break;
            }
            buffer.append(chunk_buf, static_cast<std::size_t>(n));
        }
        if (!open) break;
        // Keeps the last header's line break and leaves out the blank line, as parse_head()
        // expects; the erase below removes all four bytes.
        auto request = parse_head(std::string_view(buffer).substr(0, head_end + 2));
        if (!request) break;
        buffer.erase(0, head_end + 4);
        std::size_t body_length = 0;
        if (auto cl = request->header("Content-Length")) {
            // A value that does not parse leaves the length at 0, and the request is taken to have
            // no body.
            std::from_chars(cl->data(), cl->data() + cl->size(), body_length);
        }
        while (buffer.size() < body_length && wait_readable(fd)) {
            const ssize_t n = recv(fd, chunk_buf, sizeof chunk_buf, 0);
            if (n <= 0) break;
            buffer.append(chunk_buf, static_cast<std::size_t>(n));
        }
        // The client left or the server is stopping before the body was complete; such a request
        // is not logged.
        if (buffer.size() < body_length) break;
        request->body = buffer.substr(0, body_length);
        buffer.erase(0, body_length);

        {
            std::lock_guard lock(mutex_);
            // Logged before the reply is chosen, so a request held at a gate already counts for
            // wait_for_requests().
            log_.push_back(*request);
        }
        request_cv_.notify_all();

        FakeReply reply = next_reply(*request);
        if (reply.gate && !reply.gate->pass()) break;
        const auto [head, body] = encode(reply);
        if (!send_all(fd, head) || !send_all(fd, body)) break;
        if (reply.stall_after) {
            hold_until_closed(fd);
            break;
        }
        if (reply.framing == FakeReply::Framing::Close || reply.close_after) break;
    }
    close(fd);
}

}  // namespace vantorel::testing
