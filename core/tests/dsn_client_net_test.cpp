/*
 * Runs the DSN client against a local HTTP server that plays scripted replies, and checks both the
 * request it sends and the status or error it returns. A typical test queues a reply on the
 * fixture's server, then calls the fixture's fetch, which builds a client for that server and
 * fetches once. The result goes to one of two helpers, one for the standard feed's content and one
 * for an exact error text. A reply has to be queued before the fetch that consumes it, because the
 * fetch blocks until it has a result.
 */
#include "dsn/dsn_client.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_http_server.hpp"

namespace vantorel {
namespace {

using testing::FakeHttpServer;
using testing::FakeReply;
using namespace std::chrono_literals;

// The time is in milliseconds here but compared in seconds by expect_one_station, so a change to
// any value in this feed needs the same change there.
constexpr std::string_view kFeed =
    "<dsn><station name=\"gdscc\" friendlyName=\"Goldstone\"/>"
    "<dish name=\"DSS14\"><target name=\"VGR1\"/></dish><timestamp>1700000000000</timestamp></dsn>";

// The feed padded with a comment to exactly `size` bytes.
std::string feed_of_size(std::size_t size) {
    // The feed has 142 characters and the comment opener 4, so for 1,048,576 the filler is
    // 1,048,576 - 146 - 3 = 1,048,427 letters. The size must be at least 149, or the unsigned
    // subtraction wraps round.
    std::string xml(kFeed);
    xml += "<!--";
    xml += std::string(size - xml.size() - 3, 'x');
    xml += "-->";
    return xml;
}

class DsnClientTest : public ::testing::Test {
  protected:
    // Builds a new client on each call. The check inside is EXPECT because ASSERT compiles only in
    // functions that return void.
    Result<DsnStatus, DsnError> fetch(std::chrono::milliseconds timeout = 20s) {
        auto client = new_dsn_client(server.base_url(), timeout);
        EXPECT_TRUE(client.ok());
        return fetch_dsn_status(client.value());
    }

    // Matches kFeed value by value. The size checks are ASSERTs so that the indexing after them
    // stays in range; a failed one leaves this helper, not the calling test.
    static void expect_one_station(const Result<DsnStatus, DsnError>& r) {
        ASSERT_TRUE(r.ok()) << r.error().display();
        ASSERT_EQ(r->stations.size(), 1u);
        EXPECT_EQ(r->stations[0].id, "gdscc");
        ASSERT_EQ(r->stations[0].dishes.size(), 1u);
        EXPECT_EQ(r->stations[0].dishes[0].target, "VGR1");
        EXPECT_EQ(r->timestamp, UtcDateTime::from_unix(1'700'000'000));
    }

    // With `http` false the error may be of any kind but Http; the display text then tells which
    // failure it was.
    static void expect_error(const Result<DsnStatus, DsnError>& r, bool http,
                             std::string_view display) {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind == DsnError::Kind::Http, http);
        EXPECT_EQ(r.error().display(), display);
    }

    // GoogleTest constructs the fixture anew for each test, so queued replies and request counts
    // don't carry over.
    FakeHttpServer server;
};

TEST_F(DsnClientTest, GetsTheFeedPathWithoutUserAgent) {
    server.enqueue(FakeReply::text(200, std::string(kFeed), "text/xml"));
    expect_one_station(fetch());
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/dsn/data/dsn.xml");
    EXPECT_FALSE(seen[0].header("User-Agent"));
    EXPECT_TRUE(seen[0].body.empty());
}

TEST_F(DsnClientTest, FetchesOnOneClientShareOneConnection) {
    // A handler answers every request alike, so the number of fetches need not match a queue.
    server.set_handler([](const testing::ReceivedRequest&) {
        return FakeReply::text(200, std::string(kFeed), "text/xml");
    });
    // The client is made here, not through fetch(), because the shared connection belongs to one
    // client used three times.
    auto client = new_dsn_client(server.base_url(), 20s);
    ASSERT_TRUE(client.ok());
    for (int i = 0; i < 3; ++i) expect_one_station(fetch_dsn_status(client.value()));
    EXPECT_EQ(server.request_count(), 3u);
    EXPECT_EQ(server.connection_count(), 1u);
}

TEST_F(DsnClientTest, NewClientHasTheTenSecondTimeoutAndNoUserAgent) {
    auto client = new_dsn_client();
    ASSERT_TRUE(client.ok());
    EXPECT_EQ(client->http.options().timeout, 10s);
    EXPECT_FALSE(client->http.options().user_agent);
    EXPECT_EQ(client->base_url, VANTOREL_DSN_BASE_URL);
}

TEST_F(DsnClientTest, BodiesUpToTheLimitAreParsed) {
    const std::string exact = feed_of_size(1'048'576);
    server.enqueue(FakeReply::text(200, exact));  // declared length
    // Closing the connection marks the end of this body, so its size is known only once it has
    // been read.
    FakeReply undeclared = FakeReply::text(200, exact);
    undeclared.framing = FakeReply::Framing::Close;
    server.enqueue(undeclared);
    server.enqueue(FakeReply::chunked(exact, 65'536));
    for (int i = 0; i < 3; ++i) expect_one_station(fetch());
}

TEST_F(DsnClientTest, BodiesOverTheLimitAreRefused) {
    const std::string_view too_large = "Failed to parse DSN XML: DSN response exceeds size limit";
    // A declared length over the limit is refused at the header: no body ever comes, so reading
    // one would end in the time-out instead.
    server.enqueue(FakeReply::declared_without_body(1'048'577));
    expect_error(fetch(), false, too_large);

    // One byte over the limit is enough. These two replies declare no total length, so the refusal
    // has to come while the body is being read.
    const std::string over = feed_of_size(1'048'577);
    FakeReply undeclared = FakeReply::text(200, over);
    undeclared.framing = FakeReply::Framing::Close;
    server.enqueue(undeclared);
    expect_error(fetch(), false, too_large);
    server.enqueue(FakeReply::chunked(over, 65'536));
    expect_error(fetch(), false, too_large);
}

TEST_F(DsnClientTest, StalledBodyEndsInAnHttpErrorAtTheTimeout) {
    // The 300 ms time-out replaces the default 20 s to keep the test short. Just the prefix of the
    // message is compared, leaving the transport's own wording open.
    server.enqueue(FakeReply::stalled(std::string(kFeed), 10));
    const Result<DsnStatus, DsnError> r = fetch(300ms);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().kind == DsnError::Kind::Http);
    EXPECT_TRUE(r.error().display().starts_with("HTTP request failed: ")) << r.error().display();
}

TEST_F(DsnClientTest, ErrorStatusesAreHttpFailuresWhateverTheBody) {
    server.enqueue(FakeReply::text(503, ""));
    expect_error(fetch(), true, "HTTP request failed: HTTP status 503 Service Unavailable");
    server.enqueue(FakeReply::text(404, "<html><body>Not Found<br></body></html>", "text/html"));
    expect_error(fetch(), true, "HTTP request failed: HTTP status 404 Not Found");
    // A body that would parse must not hide the error status, while 299 below still counts as
    // success.
    server.enqueue(FakeReply::text(500, std::string(kFeed), "text/xml"));
    expect_error(fetch(), true, "HTTP request failed: HTTP status 500 Internal Server Error");
    server.enqueue(FakeReply::text(299, std::string(kFeed), "text/xml"));
    expect_one_station(fetch());
}

TEST_F(DsnClientTest, BodyContentDecidesTheRest) {
    // A reply with no element is no feed: the caller keeps the status it has.
    server.enqueue(FakeReply::text(200, ""));
    expect_error(fetch(), false, "Failed to parse DSN XML: XML parse error: no element found");
    server.enqueue(FakeReply::text(200, "down for maintenance"));
    expect_error(fetch(), false, "Failed to parse DSN XML: XML parse error: no element found");

    // A document with elements but no station is a status without stations.
    server.enqueue(FakeReply::text(200, "<dsn/>", "text/xml"));
    // Read before the fetch, because a feed without a time gets the time of its parse.
    const UtcDateTime before = UtcDateTime::now();
    const Result<DsnStatus, DsnError> empty = fetch();
    ASSERT_TRUE(empty.ok()) << empty.error().display();
    EXPECT_TRUE(empty->stations.empty());
    EXPECT_GE(empty->timestamp, before);

    // The opening tags take columns 1 to 5 and 6 to 11, so the wrong end tag starts at column 12.
    server.enqueue(FakeReply::text(200, "<dsn><dish></station></dsn>", "text/xml"));
    expect_error(fetch(), false,
                 "Failed to parse DSN XML: XML parse error: end tag </station> does not match the "
                 "open element <dish> at line 1, column 12");

    // Bytes that are not valid UTF-8 become U+FFFD instead of failing the parse. The literal is
    // split before the b because it would otherwise be read as another hex digit of the escape.
    server.enqueue(FakeReply::text(200,
                                   "<station name=\"a\xFF"
                                   "b\" friendlyName=\"\xC3\"/>"));
    const Result<DsnStatus, DsnError> lossy = fetch();
    ASSERT_TRUE(lossy.ok()) << lossy.error().display();
    ASSERT_EQ(lossy->stations.size(), 1u);
    EXPECT_EQ(lossy->stations[0].id,
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(lossy->stations[0].name, "\xEF\xBF\xBD");
}

TEST_F(DsnClientTest, UnreachableServerIsAnHttpFailure) {
    // The address is taken while the server still runs, then nothing listens there any more.
    const std::string base = server.base_url();
    server.stop();
    auto client = new_dsn_client(base, 2s);
    ASSERT_TRUE(client.ok());
    const Result<DsnStatus, DsnError> r = fetch_dsn_status(client.value());
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().kind == DsnError::Kind::Http);
    EXPECT_TRUE(r.error().display().starts_with("HTTP request failed: ")) << r.error().display();
}

}  // namespace
}  // namespace vantorel
