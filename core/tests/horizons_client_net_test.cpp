/*
 * Drives the Horizons client against a local HTTP server and checks the request it sends, the
 * points or error it returns, and what it logs. A test queues its replies before the call, fetches
 * through the fixture, then inspects the recorded requests. Times cross between two scales on the
 * way: callers use UTC, the query and the table use TDB, and the two lie 69.184 s apart in these
 * tests. The later cases cover limits on body size and time, and the loop that narrows the window
 * after a range error.
 */
#include "horizons/horizons_client.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/fake_http_server.hpp"
#include "support/log_capture.hpp"
#include "support/real_data.hpp"

namespace vantorel {
namespace {

using testing::FakeHttpServer;
using testing::FakeReply;
using namespace std::chrono_literals;

// Two points one hour apart with easy numbers. The positions (3, 4, 12) and (6, 8, 0) have lengths
// 13 and 10, and the speed rises from 10 to the root of 112.96, about 10.63 km/s.
constexpr std::string_view kTable =
    "header\n$$SOE\n"
    "2460310.500000000 = A.D. 2024-Jan-01 00:00:00.0000 TDB \n"
    " X = 3.0E+00 Y = 4.0E+00 Z = 1.2E+01\n"
    " VX= 1.0E+01 VY= 0.0E+00 VZ= 0.0E+00\n"
    "2460310.541666667 = A.D. 2024-Jan-01 01:00:00.0000 TDB \n"
    " X = 6.0E+00 Y = 8.0E+00 Z = 0.0E+00\n"
    " VX= 1.0E+01 VY= 0.0E+00 VZ= 3.6E+00\n"
    "$$EOE\ntrailer\n";

// Quotes text as a JSON string. It escapes quotes, backslashes and newlines only, so the input
// must hold no other control characters, which JSON doesn't allow unescaped.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The table travels as one JSON string inside the reply, so its line breaks must be escaped on the
// way in and decoded again before parsing.
std::string envelope_with_result(std::string_view table) {
    return R"({"signature":{"source":"NASA/JPL Horizons API","version":"1.2"},"result":)" +
           json_string(table) + "}";
}

std::string envelope_with_message(std::string_view message) {
    return R"({"signature":{"version":"1.2"},"message":)" + json_string(message) + "}";
}

// Dereferences the result of make_utc unchecked, so the arguments must form a real date.
UtcDateTime utc(int64_t y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0, unsigned s = 0,
                uint32_t ns = 0) {
    return *make_utc(y, mo, d, h, mi, s, ns);
}

// The START_TIME value of a request target, decoded enough to compare.
std::string start_time_of(const std::string& target) {
    // The 11 is the length of START_TIME= itself. The pair must be present and followed by another
    // one; the value comes back still percent encoded, as in %272019-06-01+00%3A01%3A09%27.
    const auto at = target.find("START_TIME=");
    return target.substr(at + 11, target.find('&', at) - at - 11);
}

// Each test gets a fresh server and a fresh log capture, so request counts and messages start from
// nothing and can be compared exactly.
class HorizonsClientTest : public ::testing::Test {
  protected:
    // Runs once, ahead of the first test of the suite and so before any client is made.
    static void SetUpTestSuite() { http::global_init(); }

    HorizonsClient client(std::chrono::milliseconds timeout = 20s) {
        auto c = new_horizons_client(server.base_url(), timeout);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a client.
        EXPECT_TRUE(c.ok());
        return std::move(c).value();
    }

    // Runs one complete call with a new client. The step, mission id and command are fixed, so
    // tests vary only the centre, the window and the timeout.
    Result<std::vector<TrajectoryPoint>, HorizonsError> fetch(
        std::string_view center = "500@10", UtcDateTime start = utc(2024, 1, 1),
        UtcDateTime stop = utc(2024, 1, 2), std::chrono::milliseconds timeout = 20s) {
        return fetch_horizons_vectors(client(timeout), center, "1d", "m1", start, stop, -31);
    }

    FakeHttpServer server;
    testing::LogCapture logs;
};

TEST_F(HorizonsClientTest, SendsTheTenPairsAndReadsThePoints) {
    server.enqueue(FakeReply::json(envelope_with_result(kTable)));
    auto points = fetch();
    ASSERT_TRUE(points.ok()) << points.error().display();

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // The at sign, quotes and colons are percent encoded and a space becomes a plus. Midnight UTC
    // is sent as 00:01:09 TDB: 69.184 s are added and the fraction is cut off.
    EXPECT_EQ(seen[0].target,
              "/api/horizons.api?format=json&COMMAND=-31&OBJ_DATA=NO&MAKE_EPHEM=YES&EPHEM_TYPE="
              "VECTORS&CENTER=500%4010&START_TIME=%272024-01-01+00%3A01%3A09%27&STOP_TIME=%272024-"
              "01-02+00%3A01%3A09%27&STEP_SIZE=1d&VEC_TABLE=2");
    EXPECT_FALSE(seen[0].header("User-Agent"));

    ASSERT_EQ(points->size(), 2u);
    const TrajectoryPoint& first = (*points)[0];
    EXPECT_EQ(first.mission_id, "m1");
    // The conversion back keeps the fraction: 2024-01-01 00:00:00 TDB less 69.184 s is
    // 23:58:50.816 on the day before.
    EXPECT_EQ(first.timestamp, utc(2023, 12, 31, 23, 58, 50, 816'000'000));
    // The positions are relative to 500@10 here, so their length isn't a distance from Earth and
    // the field stays 0.
    EXPECT_EQ(first.distance_earth_km, 0.0);
    // Acceleration is the change of speed since the previous point, which the first one lacks.
    EXPECT_FALSE(first.acceleration_km_s2);
    // The change of speed is divided by the 3600 s between the points, about 0.000175 km/s². The
    // comparison is exact, so a change in the order of the arithmetic can break it.
    EXPECT_EQ((*points)[1].acceleration_km_s2, (std::sqrt(100.0 + 3.6 * 3.6) - 10.0) / 3600);
}

// With 500@399 as centre the length of the position is the distance itself, 13 and 10 km for the
// two points.
TEST_F(HorizonsClientTest, EarthCenteredQueriesGetTheirDistance) {
    server.enqueue(FakeReply::json(envelope_with_result(kTable)));
    auto points = fetch("500@399");
    ASSERT_TRUE(points.ok()) << points.error().display();
    EXPECT_EQ((*points)[0].distance_earth_km, 13.0);
    EXPECT_EQ((*points)[1].distance_earth_km, 10.0);
    EXPECT_NE(server.requests().at(0).target.find("CENTER=500%40399&"), std::string::npos);
}

// No server is needed, as only the query text is built. The second case carries over a month end:
// 23:59:59.9 plus 69.184 s is 00:01:09.084 on 1 July. The 1999 case gets the same 69.184 s as
// those from 2024.
TEST(HorizonsQuery, FormsCommandAndTimes) {
    const struct {
        int32_t command;
        UtcDateTime start;
        std::string_view command_pair, start_pair;
    } cases[] = {
        {301, utc(2024, 1, 1), "COMMAND=301&", "START_TIME=%272024-01-01+00%3A01%3A09%27&"},
        {-170, utc(2024, 6, 30, 23, 59, 59, 900'000'000), "COMMAND=-170&",
         "START_TIME=%272024-07-01+00%3A01%3A09%27&"},
        {0, utc(1999, 12, 31, 23, 58, 50, 816'000'000), "COMMAND=0&",
         "START_TIME=%272000-01-01+00%3A00%3A00%27&"},
    };
    for (const auto& c : cases) {
        auto q = horizons_query("500@10", "1 h", c.start, utc(2030, 1, 1), c.command);
        ASSERT_TRUE(q.ok());
        EXPECT_NE(q->find(c.command_pair), std::string::npos) << *q;
        EXPECT_NE(q->find(c.start_pair), std::string::npos) << *q;
        EXPECT_NE(q->find("&STEP_SIZE=1+h&"), std::string::npos) << *q;
    }
    // The stop is valid in UTC, but 23:59:00 plus 69.184 s passes the end of the last year. The
    // query then fails with a Parse error instead of being sent.
    auto late = horizons_query("500@10", "1d", utc(2024, 1, 1), utc(kMaxYear, 12, 31, 23, 59), 1);
    ASSERT_FALSE(late.ok());
    EXPECT_TRUE(late.error().kind == HorizonsError::Kind::Parse);
}

// A message that isn't null wins over a result, and the result is used otherwise. The HTTP status
// doesn't decide: a table sent with status 500 still gives its two points. An error line found
// inside the result is reported trimmed, as an error of the service.
TEST_F(HorizonsClientTest, ReadsTheEnvelopeInOrder) {
    const std::string table = envelope_with_result(kTable);
    const std::string both = R"({"result":)" + json_string(kTable) + R"(,"message":"busy"})";
    const std::string null_message = R"({"message":null,"result":)" + json_string(kTable) + "}";
    const struct {
        const char* name;
        FakeReply reply;
        std::string expected;  // display text, or "points: N"
    } cases[] = {
        {"result and message", FakeReply::json(both), "Horizons API returned an error: busy"},
        {"null message", FakeReply::json(null_message), "points: 2"},
        {"error status with a table", FakeReply::json(table, 500), "points: 2"},
        {"error status with a message", FakeReply::json(envelope_with_message("nope"), 404),
         "Horizons API returned an error: nope"},
        {"no result", FakeReply::json(R"({"signature":{}})"),
         "Failed to parse Horizons response: No 'result' field in response"},
        {"table error keyword",
         FakeReply::json(envelope_with_result("x\n  Cannot find central body  \n")),
         "Horizons API returned an error: Cannot find central body"},
        {"table without markers", FakeReply::json(envelope_with_result("nothing")),
         "Failed to parse Horizons response: Missing $$SOE marker"},
    };
    for (const auto& c : cases) {
        server.enqueue(c.reply);
        auto points = fetch();
        EXPECT_EQ(
            points.ok() ? "points: " + std::to_string(points->size()) : points.error().display(),
            c.expected)
            << c.name;
    }
    // One request per case shows that none of these errors is asked again.
    EXPECT_EQ(server.request_count(), std::size(cases));
}

TEST_F(HorizonsClientTest, BodiesThatAreNoEnvelopeAreJsonErrors) {
    // Besides plain non-JSON, this covers an empty body, valid JSON that isn't an object, a result
    // of the wrong type, and text after a complete object.
    for (const std::string body : {"<html>Service Unavailable</html>", "", "[1]", R"({"result":1})",
                                   R"({"result":"x"} x)"}) {
        server.enqueue(FakeReply::text(503, body, "text/html"));
        auto points = fetch();
        ASSERT_FALSE(points.ok()) << body;
        EXPECT_TRUE(points.error().kind == HorizonsError::Kind::Parse) << body;
        // Only the start is compared, since the rest is detail that differs from body to body.
        EXPECT_EQ(points.error().display().rfind(
                      "Failed to parse Horizons response: JSON parse error: ", 0),
                  0u)
            << points.error().display();
    }
}

// The connection stays open after the head, so only an early refusal ends before the 20 s limit
// (which would be an Http error).
TEST_F(HorizonsClientTest, DeclaredLengthOverTheLimitIsRefusedUnread) {
    server.enqueue(FakeReply::declared_without_body(kHorizonsBodyLimit + 1));
    auto points = fetch();
    ASSERT_FALSE(points.ok());
    EXPECT_EQ(points.error().display(),
              "Failed to parse Horizons response: Horizons response exceeds size limit");
    EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(HorizonsClientTest, BodyOfExactlyTheLimitIsReadAndOneByteMoreIsNot) {
    std::string body = envelope_with_result("$$SOE\n$$EOE");
    // Pads the body to exactly the limit. The added text has 9 characters besides the spaces, 7
    // before them and 2 after, hence the subtraction. Inserting at index 1 puts the new member
    // right after the opening brace and keeps the JSON valid.
    body.insert(1, R"("pad":")" + std::string(kHorizonsBodyLimit - body.size() - 9, ' ') + R"(",)");
    ASSERT_EQ(body.size(), kHorizonsBodyLimit);
    server.enqueue(FakeReply::json(body));
    auto exact = fetch();
    ASSERT_TRUE(exact.ok()) << exact.error().display();
    // A table with nothing between its markers is a success with no points.
    EXPECT_TRUE(exact->empty());

    // A chunked reply declares no length, so the limit has to be applied while reading. The extra
    // space is legal after a JSON value, which leaves the size as the only reason to refuse.
    FakeReply over = FakeReply::chunked(body + " ", 64 * 1024);
    // A client that waited for the end of the body would run into its timeout and give an Http
    // error instead of the size error expected below.
    over.stall_after = body.size() + 1;  // then held open
    server.enqueue(over);
    auto too_long = fetch();
    ASSERT_FALSE(too_long.ok());
    EXPECT_EQ(too_long.error().display(),
              "Failed to parse Horizons response: Horizons response exceeds size limit");
}

TEST_F(HorizonsClientTest, StalledBodyIsAnHttpErrorAfterTheTimeout) {
    server.enqueue(FakeReply::stalled(envelope_with_result(kTable), 40));
    // The short timeout keeps the test quick; the default would hold it for 20 s.
    auto points = fetch("500@10", utc(2024, 1, 1), utc(2024, 1, 2), 300ms);
    ASSERT_FALSE(points.ok());
    EXPECT_TRUE(points.error().kind == HorizonsError::Kind::Http);
    EXPECT_EQ(points.error().display().rfind("HTTP request failed: ", 0), 0u);
    EXPECT_NE(points.error().display().find("timed out"), std::string::npos)
        << points.error().display();
    EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(HorizonsClientTest, TransportFailureIsNotRetried) {
    // The inner server is destroyed when the lambda returns, so its address is known but nobody
    // answers there. The call below is made directly because fetch() would use the server of the
    // fixture.
    const std::string gone = [] {
        FakeHttpServer closed;
        return closed.base_url();
    }();
    auto c = new_horizons_client(gone, 5s);
    ASSERT_TRUE(c.ok());
    auto points =
        fetch_horizons_vectors(*c, "500@10", "1d", "m1", utc(2024, 1, 1), utc(2024, 1, 2), -31);
    ASSERT_FALSE(points.ok());
    EXPECT_TRUE(points.error().kind == HorizonsError::Kind::Http);
    EXPECT_TRUE(logs.messages(log::kHorizonsTarget).empty());
}

// The new start lies one second after the bound given and the new stop one second before it. The
// bound 2020-01-01 00:00:00 TDB becomes 23:58:51.816 UTC on the day before and is sent as 00:00:01
// TDB. The first error arrives as a message and the second inside a result, and both narrow the
// window.
TEST_F(HorizonsClientTest, RangeErrorNarrowsTheWindowAndAsksAgain) {
    server.enqueue(FakeReply::json(envelope_with_message(
        "No ephemeris for target \"Spacecraft\" prior to A.D. 2020-JAN-01 00:00:00.0000 TDB")));
    server.enqueue(FakeReply::json(envelope_with_result(
        "x\n No ephemeris for target \"Spacecraft\" after A.D. 2020-JAN-05 00:01:09.1840 TDB\n")));
    server.enqueue(FakeReply::json(envelope_with_result(kTable)));
    auto points = fetch("500@10", utc(2019, 6, 1), utc(2020, 2, 1));
    ASSERT_TRUE(points.ok()) << points.error().display();
    EXPECT_EQ(points->size(), 2u);

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(start_time_of(seen[0].target), "%272019-06-01+00%3A01%3A09%27");
    EXPECT_EQ(start_time_of(seen[1].target), "%272020-01-01+00%3A00%3A01%27");
    EXPECT_NE(seen[2].target.find("STOP_TIME=%272020-01-05+00%3A01%3A08%27&"), std::string::npos)
        << seen[2].target;
    // The second warning still shows the start found by the first, so both corrections add up.
    EXPECT_EQ(logs.messages(log::kHorizonsTarget),
              (std::vector<std::string>{
                  "Horizons range error for m1, retrying [2019-12-31 23:58:51.816 UTC \u2192 "
                  "2020-02-01 00:00:00 UTC]",
                  "Horizons range error for m1, retrying [2019-12-31 23:58:51.816 UTC \u2192 "
                  "2020-01-04 23:59:59 UTC]",
                  "Parsed 2 trajectory points for m1",
              }));
}

TEST_F(HorizonsClientTest, ThreeNarrowingRangeErrorsEndTheCall) {
    // Each bound is a day later than the one before, so every reply narrows the window again. Four
    // replies are queued although the call ends after three, which lets the request count show the
    // limit.
    for (const char* day : {"01", "02", "03", "04"}) {
        server.enqueue(FakeReply::json(envelope_with_message(
            std::string("No ephemeris prior to A.D. 2020-JAN-") + day + " 00:00:00.0000 TDB")));
    }
    auto points = fetch("500@10", utc(2019, 6, 1), utc(2021, 1, 1));
    ASSERT_FALSE(points.ok());
    EXPECT_TRUE(points.error().kind == HorizonsError::Kind::Api);
    EXPECT_EQ(points.error().display(),
              "Horizons API returned an error: Horizons range retry limit exceeded for m1");
    EXPECT_EQ(server.request_count(), 3u);
    const auto warnings = logs.messages(log::kHorizonsTarget);
    ASSERT_EQ(warnings.size(), 3u);
    // The third reply is logged like the others before the call ends. Its start comes from the
    // bound 3 January 00:00 TDB, less 69.184 s and plus one second.
    EXPECT_EQ(
        warnings[2],
        "Horizons range error for m1, retrying [2020-01-02 23:58:51.816 UTC \u2192 2021-01-01 "
        "00:00:00 UTC]");
}

// A repeat makes sense only if the bound cuts something off the window; otherwise the same
// question would be asked again. Equality with the start is judged on the bound itself, before the
// extra second, and a text without a date gives no bound at all.
TEST_F(HorizonsClientTest, RangeErrorsThatDoNotNarrowAreReturnedAsTheyCame) {
    const std::string_view texts[] = {
        "No ephemeris prior to A.D. 2020-JAN-01 00:00:00.0000 TDB, try later",
        "No ephemeris prior to A.D. 2020-JAN-01 00:01:09.1840 TDB",  // equal to the start
        "No ephemeris after A.D. 2021-JAN-01 00:00:00.0000 TDB",     // after the stop
        "No ephemeris for target",
    };
    for (const auto text : texts) {
        server.enqueue(FakeReply::json(envelope_with_message(text)));
        auto points = fetch("500@10", utc(2020, 1, 1), utc(2020, 6, 1));
        ASSERT_FALSE(points.ok());
        EXPECT_EQ(points.error().display(), "Horizons API returned an error: " + std::string(text));
    }
    EXPECT_EQ(server.request_count(), std::size(texts));
    EXPECT_TRUE(logs.messages(log::kHorizonsTarget).empty());
}

TEST_F(HorizonsClientTest, CapturedReplyGivesItsPoint) {
    const auto body = testing::read_real_data(
        "horizons/horizons_mercury_bary_vt2_kms_2023_ENVELOPE-CONSTRUCTED.json");
    if (!body) GTEST_SKIP() << "real data not available";
    server.enqueue(FakeReply::json(*body));
    // The window asked for is in 2024 while the reply holds a point from 2023. It is returned all
    // the same, so points aren't filtered by the window.
    auto points = fetch("500@0");
    ASSERT_TRUE(points.ok()) << points.error().display();
    ASSERT_EQ(points->size(), 1u);
    EXPECT_EQ(points->front().x, -6.045266445302831E+07);
    EXPECT_EQ(points->front().timestamp, utc(2023, 1, 24, 23, 58, 50, 816'000'000));
}

}  // namespace
}  // namespace vantorel
