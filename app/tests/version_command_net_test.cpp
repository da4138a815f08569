// fetch_latest_version through the dispatcher against a loopback version endpoint.
#include <gtest/gtest.h>

#include <chrono>

#include "commands/version_command.hpp"
#include "support/fake_http_server.hpp"
#include "support/invoke_client.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::ok;

class VersionCommandTest : public ::testing::Test {
  protected:
    // The client passes these settings by reference to the dispatcher at each call, so setting
    // them after its construction is in time. The short time-out keeps the tests with a silent
    // server quick.
    VersionCommandTest() {
        client.settings.version.url = server.base_url() + "/version/windows";
        client.settings.version.timeout = 400ms;
    }

    Answer fetch() { return client.answer("fetch_latest_version"); }

    FakeHttpServer server;
    // Declared before the client, which is built from it; members are destroyed in reverse order,
    // so the client also goes first.
    runtime::Runtime rt{2};
    testing::InvokeClient client{rt};
};

TEST_F(VersionCommandTest, TheBuiltInEndpointIsTheVersionPathOverHttps) {
    const VersionSettings defaults;
    // A search that starts at position 0 and goes backwards can match at the start alone, so 0
    // means "begins with".
    EXPECT_EQ(defaults.url.rfind("https://", 0), 0u);
    EXPECT_TRUE(defaults.url.ends_with("/version/windows")) << defaults.url;
    EXPECT_EQ(defaults.timeout, 5s);
}

TEST_F(VersionCommandTest, AnswersTheBodyDecodedAndTrimmedWhateverTheStatus) {
    // Reply on the left, JSON answer on the right. Trimming covers Unicode spaces too: the third
    // body also holds U+0085, U+00A0, U+2003 and U+3000 and ends up empty. Of the bytes that are
    // not UTF-8, FF and FE become one U+FFFD each, and the cut-off pair E2 82 becomes a single
    // one.
    const std::vector<std::pair<FakeReply, std::string>> cases = {
        {FakeReply::text(200, "0.5.2\n"), R"("0.5.2")"},
        {FakeReply::text(200, ""), R"("")"},
        {FakeReply::text(200, " \t\r\n\v\f\xC2\x85\xC2\xA0\xE2\x80\x83\xE3\x80\x80"), R"("")"},
        {FakeReply::text(200, "\xE2\x80\xA8 1.2\xE2\x80\x8B \n"),
         "\"1.2\xE2\x80\x8B\""},  // U+200B is no space
        {FakeReply::text(200, "1.0\xFF\xFE-beta\xE2\x82"),
         "\"1.0\xEF\xBF\xBD\xEF\xBF\xBD-beta\xEF\xBF\xBD\""},
        {FakeReply::text(200, "say \"v1\"\\\t2"), R"("say \"v1\"\\\t2")"},
        {FakeReply::text(404, "\n<html><body>Not Found</body></html>\n", "text/html"),
         R"("<html><body>Not Found</body></html>")"},
        {FakeReply::text(503, "busy"), R"("busy")"},
        {FakeReply::chunked("0.6.0\r\n", 2), R"("0.6.0")"},
    };
    for (const auto& [reply, expected] : cases) {
        server.enqueue(reply);
        EXPECT_EQ(fetch(), ok(expected)) << reply.body;
    }
    // One plain GET of the path, without a user agent.
    const auto requests = server.requests();
    // Equal counts show that no status, not even 404 or 503, led to a second request.
    ASSERT_EQ(requests.size(), cases.size());
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.target, "/version/windows");
        EXPECT_EQ(r.header("User-Agent"), std::nullopt);
    }
}

TEST_F(VersionCommandTest, ABodyOverTheCapIsRejectedNamingTheLimit) {
    // Exactly as long as the limit, which is still accepted; one byte more is not.
    const std::string at_cap(kVersionBodyLimit, '7');
    server.enqueue(FakeReply::text(200, at_cap));
    EXPECT_EQ(fetch(), ok("\"" + at_cap + "\""));

    const std::string limit = "response body exceeds the limit of 65536 bytes";
    server.enqueue(FakeReply::text(200, at_cap + "7"));         // declared
    server.enqueue(FakeReply::chunked(at_cap + "77", 4096));    // undeclared
    // Since no body follows, the limit's text can come from the declared length alone; waiting for
    // the body would end in the time-out's text instead.
    server.enqueue(FakeReply::declared_without_body(1 << 30));  // declared and never sent
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fetch(), testing::rejected(limit)) << i;
}

TEST_F(VersionCommandTest, ExchangeFailuresAreRejectedWithTheClientsDescription) {
    // Accepts the request and sends nothing: the whole-request time-out ends it.
    auto gate = std::make_shared<testing::ReplyGate>();
    FakeReply silent = FakeReply::text(200, "0.5.2");
    // The test never opens this gate, so the reply stays held back.
    silent.gate = gate;
    server.enqueue(std::move(silent));
    const auto began = std::chrono::steady_clock::now();
    const Answer timed_out = fetch();
    // The lower bound shows that the time-out ended the call, not an earlier failure.
    EXPECT_GE(std::chrono::steady_clock::now() - began, 400ms);
    EXPECT_FALSE(timed_out.ok);
    EXPECT_EQ(timed_out.json.rfind("\"Operation timed out after ", 0), 0u) << timed_out.json;

    // Half a body, then silence.
    server.enqueue(FakeReply::stalled("0.5.2-and-more", 3));
    const Answer stalled = fetch();
    EXPECT_FALSE(stalled.ok);
    EXPECT_EQ(stalled.json.rfind("\"Operation timed out after ", 0), 0u) << stalled.json;

    // Nobody listens.
    server.stop();
    const Answer refused = fetch();
    EXPECT_FALSE(refused.ok);
    // Without its first letter the word matches in both "Connect" and "connect".
    EXPECT_NE(refused.json.find("onnect"), std::string::npos) << refused.json;
}

}  // namespace
}  // namespace vantorel
