/*
 * Exercises the HTTP client against fake servers on the loopback address, covering replies, body
 * caps, time-outs, redirects, URL schemes, connection reuse, proxy settings and concurrent use. A
 * test queues replies or installs a handler, sends requests through a client, then checks the
 * returned reply or error and often what the server recorded. Each fixture test has its own
 * server, while clients are built on demand, so a connection is reused only where a test keeps or
 * copies a client. Global initialisation runs before the first client is created. The last test
 * stands outside the fixture and compares open descriptors before and after a server's lifetime.
 */
#include "http/http_client.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_http_server.hpp"

namespace vantorel::http {
namespace {

using testing::FakeHttpServer;
using testing::FakeReply;
using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test {
  protected:
    // gtest runs this once, before the first test of the suite, so it is done before any fixture
    // client exists.
    static void SetUpTestSuite() { global_init(); }

    // Builds a new client on each call, so two calls share no cached connections. The 20 s default
    // is far longer than a loopback reply takes, which lets tests tell an early refusal from a
    // time-out.
    Client client(std::chrono::milliseconds timeout = 20s,
                  std::optional<std::string> user_agent = std::nullopt) {
        auto c = Client::create({timeout, std::move(user_agent)});
        EXPECT_TRUE(c.ok());
        return std::move(c).value();
    }

    // The middle field is the query. Left empty it adds no "?", as the echoed target "/n0" in the
    // concurrency test relies on. Without a cap the body size is not limited by the request.
    Request request(std::string path, std::optional<std::size_t> cap = std::nullopt) {
        return Request{server.base_url() + path, "", cap};
    }

    // gtest constructs the fixture anew for each test, so the reply queue and the request and
    // connection counts start fresh.
    FakeHttpServer server;
};

TEST_F(HttpClientTest, ReturnsStatusDeclaredLengthAndBodyAndSendsNoUserAgent) {
    server.enqueue(FakeReply::text(503, "down for now"));
    auto reply = client().get(Request{server.base_url() + "/a/b", "x=1&y=%27z%27", 1000});
    ASSERT_TRUE(reply.ok()) << reply.error().message;
    // An HTTP error status is still a successful exchange: 503 arrives as a reply with its body,
    // not as an Error.
    EXPECT_EQ(reply->status, 503);
    EXPECT_EQ(reply->content_length, 12u);
    EXPECT_EQ(reply->body, "down for now");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // The query is sent as given. Its %27 is not escaped again into %2527.
    EXPECT_EQ(seen[0].target, "/a/b?x=1&y=%27z%27");
    EXPECT_EQ(seen[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(seen[0].header("User-Agent"));
}

TEST_F(HttpClientTest, SendsTheUserAgentOnlyWhenAsked) {
    server.enqueue(FakeReply::text(200, "ok"));
    ASSERT_TRUE(client(20s, "Agent/1.0").get(request("/")).ok());
    EXPECT_EQ(server.requests().at(0).header("user-agent"), "Agent/1.0");
}

TEST_F(HttpClientTest, BodyCapAcceptsExactlyTheCap) {
    server.enqueue(FakeReply::text(200, std::string(1000, 'a')));
    // A chunked reply declares no length, so here the cap can only be applied to the bytes as they
    // arrive. Replies are handed out in queue order, the declared one first.
    server.enqueue(FakeReply::chunked(std::string(1000, 'b'), 64));
    auto declared = client().get(request("/", 1000));
    ASSERT_TRUE(declared.ok()) << declared.error().message;
    EXPECT_EQ(declared->body, std::string(1000, 'a'));
    auto chunked = client().get(request("/", 1000));
    ASSERT_TRUE(chunked.ok()) << chunked.error().message;
    EXPECT_FALSE(chunked->content_length);
    EXPECT_EQ(chunked->body, std::string(1000, 'b'));
}

// The servers below keep the connection open, so anything but an early refusal would end in the
// 20 s time-out, which is a Transfer error.
TEST_F(HttpClientTest, DeclaredLengthOverTheCapIsRefusedWithoutWaitingAndKeepsTheStatus) {
    for (const int status : {200, 404, 503}) {
        // Declares 20 << 20 = 20971520 bytes against a cap of 1000 and sends none of them, so the
        // refusal has to come from the head alone.
        FakeReply reply = FakeReply::declared_without_body(20 << 20);
        reply.status = status;
        server.enqueue(reply);
        auto got = client().get(request("/", 1000));
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, ErrorKind::BodyTooLarge) << got.error().message;
        // The status is kept in the error, so a caller can still tell a 404 from a 200 whose body
        // was too large.
        EXPECT_EQ(got.error().head_status, status);
    }
}

TEST_F(HttpClientTest, UndeclaredBodyStopsAsSoonAsItPassesTheCap) {
    FakeReply reply = FakeReply::chunked(std::string(5000, 'c'), 100);
    // The server stalls after 1100 bytes, just past the cap of 1000. A client that waited for the
    // rest of the 5000 would time out with a Transfer error instead of BodyTooLarge.
    reply.stall_after = 1100;
    server.enqueue(reply);
    FakeReply closing = FakeReply::text(200, std::string(5000, 'd'));
    // Here the end of the body is marked by closing the connection, the other framing that
    // declares no length.
    closing.framing = FakeReply::Framing::Close;
    closing.stall_after = 1100;
    server.enqueue(closing);
    for (int i = 0; i < 2; ++i) {
        auto got = client().get(request("/", 1000));
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, ErrorKind::BodyTooLarge) << got.error().message;
    }
}

TEST_F(HttpClientTest, StalledBodyEndsInATransferErrorAtTheTimeout) {
    // Half of the 100 bytes arrive and then nothing more. With no cap in the request, only the 300
    // ms time-out can end it.
    server.enqueue(FakeReply::stalled(std::string(100, 'e'), 50));
    auto reply = client(300ms).get(request("/"));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().kind, ErrorKind::Transfer);
    EXPECT_NE(reply.error().message.find("timed out"), std::string::npos) << reply.error().message;
}

TEST_F(HttpClientTest, FollowsRedirectsUpToALimit) {
    server.enqueue(FakeReply::redirect(302, "/moved"));
    server.enqueue(FakeReply::text(200, "here"));
    auto moved = client().get(request("/start"));
    ASSERT_TRUE(moved.ok()) << moved.error().message;
    EXPECT_EQ(moved->body, "here");
    EXPECT_EQ(server.requests().at(1).target, "/moved");

    // The handler answers each request with another redirect, so only the client's limit stops the
    // loop.
    server.set_handler(
        [](const testing::ReceivedRequest&) { return FakeReply::redirect(301, "/again"); });
    auto loop = client().get(request("/loop"));
    ASSERT_FALSE(loop.ok());
    EXPECT_EQ(loop.error().kind, ErrorKind::Transfer);
    EXPECT_NE(loop.error().message.find("redirect"), std::string::npos) << loop.error().message;
    // The first part made 2 requests. The loop made 11: the original and ten followed redirects.
    EXPECT_EQ(server.request_count(), 2u + 11u);
}

TEST_F(HttpClientTest, RefusesOtherSchemesAndUnreachableHosts) {
    // Answers anything that gets through with 200, so a URL wrongly taken as HTTP would show up as
    // a success and in the final request count.
    server.set_handler([](const testing::ReceivedRequest&) { return FakeReply::text(200, "ok"); });
    const std::string port = std::to_string(server.port());
    // The addresses without a scheme point at the live server. A client that guessed "http" for
    // them would reach it, so they must be refused before any connection is made.
    for (const std::string& url : std::vector<std::string>{
             "ftp://127.0.0.1/x", "file:///etc/hostname", "not a url", "127.0.0.1:" + port + "/cfg",
             "localhost:" + port + "/cfg", "//127.0.0.1:" + port + "/cfg"}) {
        auto reply = client().get(Request{url, "", std::nullopt});
        ASSERT_FALSE(reply.ok()) << url;
        EXPECT_FALSE(reply.error().message.empty());
    }
    // Starts a server only to learn its address, which is copied out before the server is
    // destroyed. Nothing listens there afterwards.
    const std::string gone = [] {
        FakeHttpServer closed;
        return closed.base_url();
    }();
    auto refused = client().get(Request{gone + "/", "", std::nullopt});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::Transfer);
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(HttpClientTest, SchemesAreMatchedWithoutLetterCase) {
    server.enqueue(FakeReply::text(200, "ok"));
    auto reply = client().get(
        Request{"HTTP://127.0.0.1:" + std::to_string(server.port()) + "/", "", std::nullopt});
    ASSERT_TRUE(reply.ok()) << reply.error().message;
}

TEST_F(HttpClientTest, OneClientReusesItsConnectionAndCopesWithServersThatClose) {
    const Client shared = client();
    for (int i = 0; i < 3; ++i) {
        server.enqueue(FakeReply::text(200, "kept " + std::to_string(i)));
        auto reply = shared.get(request("/"));
        ASSERT_TRUE(reply.ok()) << reply.error().message;
        EXPECT_EQ(reply->body, "kept " + std::to_string(i));
    }
    EXPECT_EQ(server.connection_count(), 1u);

    // Closing after each reply, announced in the head or not: every request still succeeds.
    for (const bool announced : {true, false}) {
        // A new server per round starts its counts at zero. With the close announced, the client
        // knows not to keep the connection. Unannounced, it may hold one that is already dead and
        // has to open another without failing the request.
        FakeHttpServer closing;
        for (int i = 0; i < 3; ++i) {
            FakeReply reply = FakeReply::text(200, "closed " + std::to_string(i));
            if (announced) {
                reply.headers.emplace_back("Connection", "close");
            } else {
                reply.close_after = true;
            }
            closing.enqueue(reply);
            auto got = shared.get(Request{closing.base_url() + "/", "", std::nullopt});
            ASSERT_TRUE(got.ok()) << got.error().message;
            EXPECT_EQ(got->body, "closed " + std::to_string(i));
        }
        EXPECT_EQ(closing.connection_count(), 3u);
        // Three requests seen for three sent: a reconnect must not deliver one twice.
        EXPECT_EQ(closing.request_count(), 3u);
    }

    // Copies share the cache; separate clients do not.
    const Client copy = shared;
    server.enqueue(FakeReply::text(200, "copy"));
    ASSERT_TRUE(copy.get(request("/")).ok());
    // Still one connection, so the one to this server stayed cached while the client talked to the
    // closing servers.
    EXPECT_EQ(server.connection_count(), 1u);
    server.enqueue(FakeReply::text(200, "other"));
    ASSERT_TRUE(client().get(request("/")).ok());
    EXPECT_EQ(server.connection_count(), 2u);
}

// Sets a variable for the scope and restores what was there.
class ScopedEnv {
  public:
    // A null value removes the variable for the scope. The old text is copied before the change,
    // because setenv may invalidate the pointer from getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty old_ means the variable did not exist, so it is removed again. One that existed
    // with empty text is restored as empty.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive this object. The callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Whether 127.0.0.1 can be reached as the IPv4-mapped IPv6 address.
bool reaches_mapped_loopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // No IPv6 socket can be made on a host without IPv6 support, which counts as not reachable.
    if (fd < 0) return false;
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_port = htons(port);
    // inet_pton returns 1 on success. The && keeps connect from running on an address that was not
    // parsed.
    const bool ok = ::inet_pton(AF_INET6, "::ffff:127.0.0.1", &addr.sin6_addr) == 1 &&
                    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

TEST_F(HttpClientTest, TheUsersNoProxyListIsHonouredBesideLoopback) {
    FakeHttpServer proxy;
    proxy.set_handler(
        [](const testing::ReceivedRequest&) { return FakeReply::text(200, "proxy"); });
    server.set_handler(
        [](const testing::ReceivedRequest&) { return FakeReply::text(200, "direct"); });
    if (!reaches_mapped_loopback(server.port())) GTEST_SKIP() << "no IPv4-mapped IPv6 here";
    const ScopedEnv via("http_proxy", proxy.base_url().c_str());
    // Both spellings are cleared first, so a setting in the developer's own environment cannot
    // change the outcome. The destructors put them back in reverse order.
    const ScopedEnv lower("no_proxy", nullptr);
    const ScopedEnv upper("NO_PROXY", nullptr);
    // Loopback, but under a name that the client's own list does not hold.
    const std::string mapped = "http://[::ffff:127.0.0.1]:" + std::to_string(server.port()) + "/";

    struct Case {
        const char* variable;
        const char* value;
        // The body of the server expected to answer: "proxy" or "direct".
        std::string mapped_goes;
    };
    const Case cases[] = {
        {"NO_PROXY", nullptr, "proxy"},
        {"NO_PROXY", "elsewhere.example", "proxy"},
        {"NO_PROXY", "::ffff:127.0.0.1", "direct"},
        {"no_proxy", "elsewhere.example, ::ffff:127.0.0.1", "direct"},
        {"NO_PROXY", "*", "direct"},
    };
    for (const Case& c : cases) {
        // Set before the client is made and held until the end of the round, so the value is in
        // force both at creation and during the requests.
        const ScopedEnv user(c.variable, c.value);
        const Client each = client();
        auto through = each.get(Request{mapped, "", std::nullopt});
        ASSERT_TRUE(through.ok()) << through.error().message;
        EXPECT_EQ(through->body, c.mapped_goes) << c.variable << "=" << (c.value ? c.value : "");
        auto loopback = each.get(request("/"));
        ASSERT_TRUE(loopback.ok()) << loopback.error().message;
        EXPECT_EQ(loopback->body, "direct") << c.variable << "=" << (c.value ? c.value : "");
    }
}

TEST_F(HttpClientTest, OneClientServesConcurrentRequests) {
    server.set_handler(
        [](const testing::ReceivedRequest& r) { return FakeReply::text(200, "echo " + r.target); });
    const Client shared = client();
    std::vector<std::future<std::string>> results;
    for (int i = 0; i < 8; ++i) {
        // The async policy gives each request its own thread. The index is captured by value
        // because the loop goes on changing it. The error message is returned in place of a body,
        // so a failed request shows its reason in the comparison below.
        results.push_back(std::async(std::launch::async, [&shared, this, i] {
            auto reply = shared.get(request("/n" + std::to_string(i)));
            return reply.ok() ? reply->body : reply.error().message;
        }));
    }
    // Each reply names its request's target, so replies swapped between threads would be noticed.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(results[i].get(), "echo /n" + std::to_string(i));
}

TEST_F(HttpClientTest, GateHoldsTheReplyUntilReleased) {
    auto gate = std::make_shared<testing::ReplyGate>();
    FakeReply reply = FakeReply::text(200, "late");
    reply.gate = gate;
    server.enqueue(reply);
    auto pending = std::async(std::launch::async, [&] { return client().get(request("/")); });
    // Once the request has arrived the server is holding the reply, so the wait below shows the
    // gate at work and not a slow connection.
    ASSERT_TRUE(gate->wait_arrived(10s));
    EXPECT_EQ(pending.wait_for(50ms), std::future_status::timeout);
    gate->release();
    auto got = pending.get();
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->body, "late");
}

TEST_F(HttpClientTest, StoppingTheServerReleasesHeldAndStalledConnections) {
    auto gate = std::make_shared<testing::ReplyGate>();
    FakeReply held = FakeReply::text(200, "never");
    held.gate = gate;
    server.enqueue(held);
    server.enqueue(FakeReply::declared_without_body(10));
    auto first = std::async(std::launch::async, [&] { return client().get(request("/")); });
    auto second = std::async(std::launch::async, [&] { return client().get(request("/")); });
    // Both requests must be in the server's hands before it stops: one held by a gate that is
    // never released, the other waiting for ten declared bytes. Which thread gets which reply does
    // not matter, as both must fail.
    ASSERT_TRUE(server.wait_for_requests(2, 10s));
    server.stop();
    EXPECT_FALSE(first.get().ok());
    EXPECT_FALSE(second.get().ok());
}

}  // namespace
}  // namespace vantorel::http

namespace vantorel::http {
namespace {

// Counts this process's entries in /proc/self/fd. The iterator's own descriptor is among them in
// each call, so it cancels out when two counts are compared.
std::size_t open_fds() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

TEST(FakeHttpServerLifetime, LeavesNoDescriptorOpen) {
    // Done before the first count, so descriptors it may leave open are part of the baseline.
    global_init();
    const std::size_t before = open_fds();
    {
        testing::FakeHttpServer server;
        server.enqueue(testing::FakeReply::stalled("abcdef", 3));
        server.enqueue(testing::FakeReply::text(200, "ok"));
        const auto client = Client::create({std::chrono::milliseconds(200), std::nullopt});
        ASSERT_TRUE(client.ok());
        // The first reply stalls after 3 of its 6 bytes and runs into the 200 ms time-out. The
        // same client must still get the second reply.
        EXPECT_FALSE(client->get(Request{server.base_url() + "/", "", std::nullopt}).ok());
        EXPECT_TRUE(client->get(Request{server.base_url() + "/", "", std::nullopt}).ok());
    }
    // The inner scope has destroyed the client and then the server by now, so a difference would
    // mean a leaked descriptor.
    EXPECT_EQ(open_fds(), before);
}

}  // namespace
}  // namespace vantorel::http
