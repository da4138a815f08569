#include "http/http_client.hpp"

#include <gtest/gtest.h>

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
    static void SetUpTestSuite() { global_init(); }

    Client client(std::chrono::milliseconds timeout = 20s,
                  std::optional<std::string> user_agent = std::nullopt) {
        auto c = Client::create({timeout, std::move(user_agent)});
        EXPECT_TRUE(c.ok());
        return std::move(c).value();
    }

    Request request(std::string path, std::optional<std::size_t> cap = std::nullopt) {
        return Request{server.base_url() + path, "", cap};
    }

    FakeHttpServer server;
};

TEST_F(HttpClientTest, ReturnsStatusDeclaredLengthAndBodyAndSendsNoUserAgent) {
    server.enqueue(FakeReply::text(503, "down for now"));
    auto reply = client().get(Request{server.base_url() + "/a/b", "x=1&y=%27z%27", 1000});
    ASSERT_TRUE(reply.ok()) << reply.error().message;
    EXPECT_EQ(reply->status, 503);
    EXPECT_EQ(reply->content_length, 12u);
    EXPECT_EQ(reply->body, "down for now");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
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
TEST_F(HttpClientTest, DeclaredLengthOverTheCapIsRefusedWithoutWaiting) {
    server.enqueue(FakeReply::declared_without_body(1001));
    auto reply = client().get(request("/", 1000));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().kind, ErrorKind::BodyTooLarge) << reply.error().message;
}

TEST_F(HttpClientTest, UndeclaredBodyStopsAsSoonAsItPassesTheCap) {
    FakeReply reply = FakeReply::chunked(std::string(5000, 'c'), 100);
    reply.stall_after = 1100;
    server.enqueue(reply);
    FakeReply closing = FakeReply::text(200, std::string(5000, 'd'));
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

    server.set_handler(
        [](const testing::ReceivedRequest&) { return FakeReply::redirect(301, "/again"); });
    auto loop = client().get(request("/loop"));
    ASSERT_FALSE(loop.ok());
    EXPECT_EQ(loop.error().kind, ErrorKind::Transfer);
    EXPECT_NE(loop.error().message.find("redirect"), std::string::npos) << loop.error().message;
    EXPECT_EQ(server.request_count(), 2u + 11u);
}

TEST_F(HttpClientTest, RefusesOtherSchemesAndUnreachableHosts) {
    for (const std::string url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "not a url"}) {
        auto reply = client().get(Request{url, "", std::nullopt});
        ASSERT_FALSE(reply.ok()) << url;
        EXPECT_FALSE(reply.error().message.empty());
    }
    const std::string gone = [] {
        FakeHttpServer closed;
        return closed.base_url();
    }();
    auto refused = client().get(Request{gone + "/", "", std::nullopt});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::Transfer);
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(HttpClientTest, OneClientServesConcurrentRequests) {
    server.set_handler(
        [](const testing::ReceivedRequest& r) { return FakeReply::text(200, "echo " + r.target); });
    const Client shared = client();
    std::vector<std::future<std::string>> results;
    for (int i = 0; i < 8; ++i) {
        results.push_back(std::async(std::launch::async, [&shared, this, i] {
            auto reply = shared.get(request("/n" + std::to_string(i)));
            return reply.ok() ? reply->body : reply.error().message;
        }));
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(results[i].get(), "echo /n" + std::to_string(i));
}

TEST_F(HttpClientTest, GateHoldsTheReplyUntilReleased) {
    auto gate = std::make_shared<testing::ReplyGate>();
    FakeReply reply = FakeReply::text(200, "late");
    reply.gate = gate;
    server.enqueue(reply);
    auto pending = std::async(std::launch::async, [&] { return client().get(request("/")); });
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
    ASSERT_TRUE(server.wait_for_requests(2, 10s));
    server.stop();
    EXPECT_FALSE(first.get().ok());
    EXPECT_FALSE(second.get().ok());
}

}  // namespace
}  // namespace vantorel::http

namespace vantorel::http {
namespace {

std::size_t open_fds() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

TEST(FakeHttpServerLifetime, LeavesNoDescriptorOpen) {
    global_init();
    const std::size_t before = open_fds();
    {
        testing::FakeHttpServer server;
        server.enqueue(testing::FakeReply::stalled("abcdef", 3));
        server.enqueue(testing::FakeReply::text(200, "ok"));
        const auto client = Client::create({std::chrono::milliseconds(200), std::nullopt});
        ASSERT_TRUE(client.ok());
        EXPECT_FALSE(client->get(Request{server.base_url() + "/", "", std::nullopt}).ok());
        EXPECT_TRUE(client->get(Request{server.base_url() + "/", "", std::nullopt}).ok());
    }
    EXPECT_EQ(open_fds(), before);
}

}  // namespace
}  // namespace vantorel::http
