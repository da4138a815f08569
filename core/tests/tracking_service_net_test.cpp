/*
 * Runs the tracking service's three loops (DSN polls, trajectory runs, missions-config reloads)
 * against fake HTTP servers and a clock that moves only when a test advances it. A test sets the
 * periods and environment and queues replies, then creates and starts the service. It steps the
 * clock and waits until the loops sleep again before it looks at the result. Results are read from
 * the service's queries, its subscriptions, the fakes' request counts and the captured log lines.
 * The later fixtures add a Horizons fake that answers with one sample per request, so that point
 * totals can be counted by hand.
 */
#include "service/tracking_service.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <cctype>
#include <chrono>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "large_inputs.hpp"
#include "missions/bundled_missions.hpp"
#include "runtime/manual_clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/spawn.hpp"
#include "support/fake_http_server.hpp"
#include "support/horizons_script.hpp"
#include "support/log_capture.hpp"
#include "support/mission_json.hpp"
#include "support/temp_dir.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::ReplyGate;

// Two stations, three dish rows, stamped with `millis` since the epoch.
std::string feed(int64_t millis) {
    // Stations and dishes are siblings here, not nested. The tests compare the service's log line
    // for this feed, "2 stations, 3 total dishes", so a row added or removed changes what they
    // must expect.
    return "<dsn><station name=\"gdscc\" friendlyName=\"Goldstone\"/>"
           "<dish name=\"DSS14\"><target name=\"VGR1\"/></dish>"
           "<dish name=\"DSS24\"><target name=\"MRO\"/></dish>"
           "<station name=\"mdscc\" friendlyName=\"Madrid\"/>"
           "<dish name=\"DSS63\"><target name=\"VGR2\"/></dish>"
           "<timestamp>" +
           std::to_string(millis) + "</timestamp></dsn>";
}

FakeReply feed_reply(int64_t millis) {
    return FakeReply::text(200, feed(millis), "text/xml");
}

// Puts one new gate both in the reply and in the caller's variable: the test uses it to see the
// request arrive and to let the answer go. A gate already in the variable is replaced.
FakeReply gated(FakeReply reply, std::shared_ptr<ReplyGate>& gate) {
    gate = std::make_shared<ReplyGate>();
    reply.gate = gate;
    return reply;
}

// Splits milliseconds into seconds and nanoseconds: 1'700'000'000'005 becomes 1'700'000'000 s and
// 5'000'000 ns. Needs a value of zero or more, since a negative remainder would wrap in the
// unsigned cast.
UtcDateTime stamp(int64_t millis) {
    return UtcDateTime::from_unix(millis / 1000, static_cast<uint32_t>(millis % 1000) * 1'000'000);
}

class TrackingServiceTest : public ::testing::Test {
  protected:
    // Three loops asleep: nothing is in flight.
    static constexpr std::size_t kIdle = 3;

    // The environment belongs to the process and outlives a test, so both variables are reset here
    // for the next one. A test that wants another source sets it after this and before create().
    TrackingServiceTest() {
        ::unsetenv("MISSIONS_CONFIG_PATH");
        ::setenv("MISSIONS_CONFIG_URL", "", 1);  // bundled unless a test says otherwise
        settings.dsn_base_url = dsn.base_url();
        settings.horizons_base_url = horizons.base_url();
        settings.missions_config.default_url = config.base_url() + "/unused";
        settings.clock = &clock;
        // Far apart, so that a test moves only the loop it looks at.
        settings.dsn_poll_period = 1'000'000s;
        settings.trajectory_period = 2'000'000s;
        settings.missions_config_period = 3'000'000s;
        settings.first_list_wait = 4'000'000s;
        // A trajectory run then never sleeps between its requests: only the loops' ticks do.
        settings.request_pause = 0s;
    }

    std::shared_ptr<TrackingService> create() {
        return TrackingService::create(rt.blocking_pool(), settings);
    }

    // Only hands the work to the runtime's threads and returns, perhaps before a loop has begun.
    // Follow it with a wait on the clock's sleepers, a gate or a log line before checking
    // anything.
    void start(const std::shared_ptr<TrackingService>& service) {
        runtime::spawn(rt.executor(), "start", TrackingService::start(service));
    }

    // Runs the query as a coroutine on the runtime and blocks the test's thread for the answer.
    // The time limit is an EXPECT because ASSERT needs a function that returns void.
    DsnStatus dsn_status(const std::shared_ptr<TrackingService>& service) {
        auto future = asio::co_spawn(rt.executor(), service->get_dsn_status(), asio::use_future);
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.get();
    }

    // Service and missions-config messages, those of the DSN loop and the trajectory run left out.
    std::vector<std::string> lines() const {
        // Walks the whole capture instead of asking for one target at a time, because these lines
        // come from two targets and their order across both is part of what the tests compare.
        std::vector<std::string> out;
        for (const auto& e : capture.events()) {
            // rfind(text, 0) == 0 asks whether the message begins with the text, as the search may
            // match at position 0 only.
            const bool of_config = e.target == log::kMissionsConfigTarget ||
                                   e.message.rfind("Missions config", 0) == 0 ||
                                   e.message.rfind("Loaded ", 0) == 0;
            if (of_config) out.push_back(e.message);
        }
        return out;
    }

    std::vector<std::string> dsn_lines() const {
        std::vector<std::string> out;
        for (const auto& m : capture.messages(log::kServiceTarget))
            if (m.rfind("DSN ", 0) == 0) out.push_back(m);
        return out;
    }

    // Whole seconds since the manual clock's own zero, with any fraction cut off.
    long long now_s() const {
        return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch())
            .count();
    }

    // Members are destroyed in reverse order, so the capture is registered before the servers and
    // the runtime exist and still listens while they shut down.
    testing::LogCapture capture;
    runtime::ManualClock clock{UtcDateTime::from_unix(1'750'000'000)};
    FakeHttpServer dsn;
    FakeHttpServer horizons;
    FakeHttpServer config;
    testing::TempDir dir;
    ServiceSettings settings;
    runtime::Runtime rt{2};  // last: stops before what its tasks use
};

TEST_F(TrackingServiceTest, StartsWithTheBuiltInCatalogueAndEmptyCaches) {
    auto service = create();
    EXPECT_EQ(lines(), (std::vector<std::string>{"Loaded 13 bundled missions",
                                                 "Missions config source: bundled only"}));
    const auto missions = service->get_missions();
    EXPECT_EQ(missions, load_bundled_missions());
    const std::string id = missions.at(0).id;
    EXPECT_EQ(service->get_mission(id), missions[0]);
    // Ids must match exactly: neither another letter case nor a leading space finds the mission.
    // The check relies on the first bundled id holding a lower-case letter.
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(service->get_mission(upper), std::nullopt);
    EXPECT_EQ(service->get_mission(" " + id), std::nullopt);
    // The service was not started, so no run has filled the cache; a missing track reads as an
    // empty list, not as an error.
    EXPECT_TRUE(service->get_trajectory(id).empty());
    EXPECT_TRUE(service->get_trajectory(id + "-moon").empty());
}

TEST_F(TrackingServiceTest, DsnPollsKeepTheirFifteenSecondGridWhateverEachFetchTakes) {
    settings.dsn_poll_period = 15s;
    auto service = create();
    auto rx = service->subscribe_dsn();
    // How long each fetch takes on the clock; the fourth runs past the next tick.
    const std::vector<std::chrono::seconds> takes = {7s, 14s, 1s, 20s, 0s, 0s};
    std::vector<std::shared_ptr<ReplyGate>> gates(takes.size());
    // The feeds are stamped one millisecond apart, so the checks below can tell which poll a
    // message came from.
    for (std::size_t i = 0; i < takes.size(); ++i)
        dsn.enqueue(gated(feed_reply(1'700'000'000'000 + static_cast<int64_t>(i)), gates[i]));
    start(service);

    std::vector<long long> arrivals;
    for (std::size_t i = 0; i < takes.size(); ++i) {
        // Once the loop sleeps, move to its deadline; an overdue tick fetches without sleeping.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (!gates[i]->wait_arrived(2ms)) {
            ASSERT_TRUE(std::chrono::steady_clock::now() < give_up) << i;
            // The nearest deadline is the DSN loop's, because the other two periods keep the
            // fixture's millions of seconds. Waiting for three sleepers first makes sure that this
            // loop has set its new deadline.
            if (clock.sleepers() >= kIdle) clock.advance(*clock.next_deadline() - clock.now());
        }
        // Read while the reply is still held, so it is the time at which the fetch began.
        arrivals.push_back(now_s());
        // The clock moves before the gate opens, which makes the fetch appear to have taken that
        // long. The other way round, the loop could finish and pick its next tick before the time
        // had moved.
        clock.advance(takes[i]);
        gates[i]->release();
    }
    // The fourth fetch starts at 45 and ends at 65, past the tick at 60. That tick is fetched
    // late, at 65, and the next one is back on the grid at 75 rather than 15 s later at 80.
    EXPECT_EQ(arrivals, (std::vector<long long>{0, 15, 30, 45, 65, 75}));

    // try_recv does not wait, so the last poll must be over before the six messages are read.
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    for (std::size_t i = 0; i < takes.size(); ++i) {
        auto got = rx.try_recv();
        ASSERT_TRUE(got.ok()) << i;
        EXPECT_EQ(got->timestamp, stamp(1'700'000'000'000 + static_cast<int64_t>(i)));
        EXPECT_EQ(got->stations.size(), 2u);
    }
    EXPECT_EQ(dsn_lines(),
              std::vector<std::string>(takes.size(), "DSN update: 2 stations, 3 total dishes"));
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'000'005));
}

// The failures cover an HTTP error, broken XML, two blank bodies and a feed whose copied names
// would come to 500,000 x 12,000 = 6,000,000,000 letters. Whatever the cause, subscribers get
// nothing and the query still gives the first feed.
TEST_F(TrackingServiceTest, AFailedPollKeepsTheLastStatusAndSendsNothing) {
    settings.dsn_poll_period = 15s;
    auto service = create();
    auto rx = service->subscribe_dsn();
    // After one good feed, each reply fails the poll with one line.
    const struct {
        FakeReply reply;
        std::string line;  // the whole line, or its start when it ends in ": "
    } failures[] = {
        {FakeReply::text(500, "down"), "DSN poll failed: HTTP request failed: "},
        {FakeReply::text(200, "<dsn><station", "text/xml"),
         "DSN poll failed: Failed to parse DSN XML: XML parse error: "},
        // A blank reply is no feed: the drawer keeps the antennas it shows.
        {FakeReply::text(200, "", "text/xml"),
         "DSN poll failed: Failed to parse DSN XML: XML parse error: no element found"},
        {FakeReply::text(200, " \r\n\t", "text/xml"),
         "DSN poll failed: Failed to parse DSN XML: XML parse error: no element found"},
        // A station name of 500,000 letters copied into each of 12,000 rows.
        {FakeReply::text(200, fuzz::copied_name_feed(500'000, 12'000), "text/xml"),
         "DSN poll failed: Failed to parse DSN XML: DSN status exceeds size limit"},
    };
    dsn.enqueue(feed_reply(1'700'000'000'000));
    for (const auto& f : failures) dsn.enqueue(f.reply);
    // One good feed and five failures make six polls, the first at the start and the others one
    // per 15 s step.
    const std::size_t polls = 1 + std::size(failures);
    start(service);
    for (std::size_t i = 0; i < polls; ++i) {
        ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
        // The request count shows that this round's poll was sent; the wait after it shows that
        // its reply was dealt with and the loop sleeps again. Without the second wait, the checks
        // could run before the poll had ended.
        ASSERT_TRUE(dsn.wait_for_requests(i + 1, 20s));
        ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
        if (i == 0) {
            EXPECT_EQ(rx.try_recv()->timestamp, stamp(1'700'000'000'000));
        }
        // Empty means that nothing was sent. In the first round it also shows that one good feed
        // gives one message, not two.
        EXPECT_EQ(rx.try_recv().error().kind, runtime::RecvError::Kind::Empty);
        const DsnStatus kept = dsn_status(service);
        EXPECT_EQ(kept.timestamp, stamp(1'700'000'000'000));
        EXPECT_EQ(kept.stations.size(), 2u);
        if (i + 1 < polls) clock.advance(15s);  // a last step would start one more poll
    }
    EXPECT_EQ(dsn.request_count(), polls);  // the queries asked nothing
    const auto seen = dsn_lines();
    ASSERT_EQ(seen.size(), polls);
    EXPECT_EQ(seen[0], "DSN update: 2 stations, 3 total dishes");
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        // Shifted by one, since seen[0] is the good feed's line. An expected text that ends in ":
        // " is compared as a beginning only, and the rest of the logged line is left open.
        const std::string& line = failures[i].line;
        if (line.ends_with(": ")) {
            EXPECT_EQ(seen[i + 1].rfind(line, 0), 0u) << seen[i + 1];
        } else {
            EXPECT_EQ(seen[i + 1], line);
        }
    }
    for (const auto& e : capture.events()) {
        if (e.message.rfind("DSN poll failed", 0) == 0) {
            EXPECT_EQ(e.level, log::Level::Error);
        }
    }
}

// With nothing cached, a query goes to the network itself. The second call returns the second
// feed, which shows that the first answer was not kept.
TEST_F(TrackingServiceTest, StatusBeforeAnyPollIsFetchedOnEveryCallAndNeverStored) {
    auto service = create();  // not started: no poll
    dsn.enqueue(feed_reply(1'700'000'001'000));
    dsn.enqueue(feed_reply(1'700'000'002'000));
    dsn.enqueue(FakeReply::text(503, "busy"));
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'001'000));
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'002'000));
    clock.advance(2500ms);
    const DsnStatus fallback = dsn_status(service);
    // When the direct fetch fails as well, the answer is an empty status stamped with the clock's
    // UTC time: the start at 1'750'000'000 s plus 2.5 s gives 1'750'000'002 s and 500'000'000 ns.
    EXPECT_EQ(fallback.timestamp, UtcDateTime::from_unix(1'750'000'002, 500'000'000));
    EXPECT_TRUE(fallback.stations.empty());
    EXPECT_EQ(dsn.request_count(), 3u);
    // The two fetches that worked log no DSN line, so the single line belongs to the 503.
    const auto seen = dsn_lines();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("DSN fetch failed: HTTP request failed: ", 0), 0u) << seen[0];
}

TEST_F(TrackingServiceTest, FileSourceReplacesTheListAtStartAndEveryHour) {
    settings.missions_config_period = 3600s;
    const std::string path = dir.write("missions.json", testing::mission_list_json({"a"}));
    ::setenv("MISSIONS_CONFIG_PATH", path.c_str(), 1);
    auto service = create();
    start(service);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    ASSERT_EQ(service->get_missions().size(), 1u);
    EXPECT_EQ(service->get_mission("a")->name, "Mission a");

    dir.write("missions.json", testing::mission_list_json({"a", "b"}));
    // One second short of the period, nothing is due and the new file stays unread; the next
    // second brings the reload.
    clock.advance(3599s);
    EXPECT_EQ(service->get_missions().size(), 1u);
    clock.advance(1s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(service->get_missions().size(), 2u);

    // An object is not a list, so the load fails and the two missions stay. The empty array
    // further down is a valid list and does replace them, leaving no missions.
    dir.write("missions.json", "{}");
    clock.advance(3600s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(service->get_missions().size(), 2u);

    dir.write("missions.json", "[]");
    clock.advance(3600s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_TRUE(service->get_missions().empty());

    const auto l = lines();
    // Must stop the test on a wrong count, because l[8] is read below. That entry is compared with
    // itself in the list, so its real check is the prefix test after it.
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l, (std::vector<std::string>{
                     "Loaded 13 bundled missions",
                     "Missions config source: file at " + path,
                     "Missions config: loaded 1 missions from " + path,
                     "Missions config: initial load complete",
                     "Missions config: checking for updates...",
                     "Missions config: loaded 2 missions from " + path,
                     "Missions config: updated successfully",
                     "Missions config: checking for updates...",
                     l[8],  // the reader's error, checked below
                     "Missions config: checking for updates...",
                     "Missions config: loaded 0 missions from " + path,
                     "Missions config: updated successfully",
                 }));
    EXPECT_EQ(l[8].rfind("Missions config: parse error in " + path + ": ", 0), 0u) << l[8];
}

// The first reply serves the load at the start, the second the reload an hour later. The 404 is
// logged with its status and no "updated successfully" line follows, while the two fetched
// missions stay in place.
TEST_F(TrackingServiceTest, RemoteSourceReplacesTheListAndKeepsItWhenTheEndpointFails) {
    settings.missions_config_period = 3600s;
    const std::string url = config.base_url() + "/api/missions-config";
    ::setenv("MISSIONS_CONFIG_URL", url.c_str(), 1);
    config.enqueue(FakeReply::json(testing::mission_list_json({"x", "y"})));
    config.enqueue(FakeReply::text(404, "gone"));
    auto service = create();
    start(service);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(service->get_missions().size(), 2u);
    clock.advance(3600s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(service->get_missions().size(), 2u);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Loaded 13 bundled missions",
                           "Missions config source: remote " + url,
                           "Missions config: fetched 2 missions from " + url,
                           "Missions config: initial load complete",
                           "Missions config: checking for updates...",
                           "Missions config: remote returned HTTP 404 Not Found from " + url,
                       }));
}

// Without a file or an endpoint the loop still wakes and logs its check, but it asks the config
// server nothing and leaves the 13 missions alone.
TEST_F(TrackingServiceTest, BundledSourceOnlyChecksEveryHour) {
    settings.missions_config_period = 3600s;
    auto service = create();
    start(service);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    clock.advance(3600s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(lines(), (std::vector<std::string>{"Loaded 13 bundled missions",
                                                 "Missions config source: bundled only",
                                                 "Missions config: checking for updates..."}));
    EXPECT_EQ(service->get_missions().size(), 13u);
    EXPECT_EQ(config.request_count(), 0u);
}

TEST_F(TrackingServiceTest, LaterTrajectoryRunsFollowThePeriodAfterTheFirstRun) {
    settings.trajectory_period = 1800s;
    auto service = create();
    start(service);
    // Counts the line that timed runs log. The first run does not write it, so the count is the
    // number of ticks served.
    auto refreshes = [&] {
        const auto all = capture.messages(log::kServiceTarget);
        return std::count(all.begin(), all.end(), "Refreshing trajectory data...");
    };
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(refreshes(), 0);  // the first run logs nothing of its own
    clock.advance(1799s);
    EXPECT_EQ(refreshes(), 0);
    clock.advance(1s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(refreshes(), 1);
    // The clock goes from 1800 s to 5400 s in one step, over the ticks at 3600 s and 5400 s.
    // Missed ticks are made up, not merged, so the count rises from 1 to 3 and the next deadline
    // is at 7200 s, 1800 s away.
    clock.advance(3600s);  // two ticks due: both run, one after the other
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(refreshes(), 3);
    EXPECT_EQ(*clock.next_deadline() - clock.now(), 1800s);
}

TEST_F(TrackingServiceTest, QueriesAnswerWhileRequestsAreInFlight) {
    settings.dsn_poll_period = 15s;
    const std::string url = config.base_url() + "/api/missions-config";
    ::setenv("MISSIONS_CONFIG_URL", url.c_str(), 1);
    // Holding the config reply keeps the missions loop on its first load, and holding the second
    // feed keeps the DSN loop in a poll. The first feed is not held, so there is a status in the
    // cache to answer from.
    std::shared_ptr<ReplyGate> config_gate, dsn_gate;
    config.enqueue(gated(FakeReply::json(testing::mission_list_json({"x"})), config_gate));
    dsn.enqueue(feed_reply(1'700'000'000'000));
    dsn.enqueue(gated(feed_reply(1'700'000'015'000), dsn_gate));
    auto service = create();
    start(service);

    ASSERT_TRUE(config_gate->wait_arrived(20s));
    ASSERT_TRUE(dsn.wait_for_requests(1, 20s));
    // The DSN loop asleep, the trajectory loop waiting for the list.
    ASSERT_TRUE(clock.wait_for_sleepers(2));
    // Reaches the second DSN poll but not the end of the wait for the first list, which the
    // fixture sets to 4'000'000 s.
    clock.advance(15s);
    ASSERT_TRUE(dsn_gate->wait_arrived(20s));

    // Both replies are held open; every query answers from the caches.
    EXPECT_EQ(service->get_missions().size(), 13u);
    EXPECT_TRUE(service->get_mission(load_bundled_missions().at(0).id).has_value());
    EXPECT_TRUE(service->get_trajectory("x").empty());
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'000'000));
    // Still the two polls: the status query sent no request of its own, unlike a query made before
    // the first poll.
    EXPECT_EQ(dsn.request_count(), 2u);

    config_gate->release();
    dsn_gate->release();
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(service->get_missions().size(), 1u);
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'015'000));
}

TEST_F(TrackingServiceTest, SubscribersSeeOnlyWhatIsSentAfterThey) {
    settings.dsn_poll_period = 15s;
    dsn.enqueue(feed_reply(1'700'000'000'000));
    dsn.enqueue(feed_reply(1'700'000'015'000));
    auto service = create();
    start(service);
    // The first feed has to be sent before the subscription exists. A subscription made earlier
    // could receive it, and the first message would then carry the older stamp.
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    ASSERT_TRUE(dsn.wait_for_requests(1, 20s));
    auto late = service->subscribe_dsn();
    clock.advance(15s);
    ASSERT_TRUE(dsn.wait_for_requests(2, 20s));
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(late.try_recv()->timestamp, stamp(1'700'000'015'000));
    EXPECT_EQ(late.try_recv().error().kind, runtime::RecvError::Kind::Empty);
}

// Trajectory runs against a Horizons fake that answers every request with one sample and can hold
// one reply open.
class TrajectoryRunsTest : public TrackingServiceTest {
  protected:
    // The handler runs on the fake server's side while the test calls hold(), so the counter and
    // the gate are shared under the mutex. Requests are numbered from 1 and hold_at starts at 0,
    // so nothing is held until a test asks for it.
    TrajectoryRunsTest() {
        horizons.set_handler([this](const testing::ReceivedRequest&) {
            FakeReply reply = testing::table_reply({{"2025-Jun-15 12:00:00.0000", "1.0"}});
            std::lock_guard lock(mutex);
            ++horizons_seen;
            if (horizons_seen == hold_at) reply.gate = held;
            return reply;
        });
    }

    // Holds the reply to the n-th Horizons request (counted from 1) until the gate opens.
    std::shared_ptr<ReplyGate> hold(std::size_t n) {
        // Call it before the n-th request arrives: the counter does not start again, so a number
        // already passed never matches. A second call replaces the number and the gate of the
        // first.
        std::lock_guard lock(mutex);
        hold_at = n;
        held = std::make_shared<ReplyGate>();
        return held;
    }

    // The run's story in the service log: "fetch {name}" for each mission request, with the lines
    // that begin and end runs and those of the missions loop.
    std::vector<std::string> story() const {
        std::vector<std::string> out;
        for (const auto& m : capture.messages(log::kServiceTarget)) {
            if (m.rfind("Fetching trajectory for ", 0) == 0) {
                // 24 is the length of "Fetching trajectory for ". With "Mission a" after it, "
                // (NAIF" is found at 33, and the 33 - 24 = 9 characters between are the name.
                out.push_back("fetch " + m.substr(24, m.find(" (NAIF") - 24));
            } else if (m.rfind("Trajectory cache updated", 0) == 0 ||
                       m.rfind("Refreshing trajectory", 0) == 0 ||
                       m.rfind("New missions", 0) == 0 || m.rfind("Missions config", 0) == 0) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::size_t logged(const std::string& line) const {
        const auto all = capture.messages(log::kServiceTarget);
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
    }

    // Waits until the line has been logged `count` times.
    bool wait_logged(const std::string& line, std::size_t count) const {
        // Measured in real time, since the manual clock stands still while the test waits. Gives
        // false after 20 s, which leaves the failure message to the caller.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (logged(line) < count) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Waits until the line has been logged `count` times and `asleep` loops sleep again.
    void settle_after(const std::string& line, std::size_t count, std::size_t asleep = kIdle) {
        // The line comes first because a loop about to be woken by a new list may still count as
        // asleep, and the sleeper wait alone could pass before the run has begun. The count is
        // taken from the start of the test, not from the last call.
        ASSERT_TRUE(wait_logged(line, count)) << line << " x" << count;
        ASSERT_TRUE(clock.wait_for_sleepers(asleep));
    }

    // The fetch lines expected from a run over the built-in catalogue, one per mission in
    // catalogue order, written as story() writes them.
    static std::vector<std::string> catalogue_fetches() {
        std::vector<std::string> out;
        for (const Mission& m : load_bundled_missions()) out.push_back("fetch " + m.name);
        return out;
    }

    static std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    static inline const std::string kUpdated = "Trajectory cache updated: ";

    std::mutex mutex;
    std::size_t horizons_seen = 0;
    std::size_t hold_at = 0;
    std::shared_ptr<ReplyGate> held;
};

// How the first load of the missions source goes.
enum class FirstLoad { FileList, RemoteList, Bundled, MissingFile, BadFile, RemoteNotFound };

// Gives the test names a readable ending in place of an index. The names may hold only letters,
// digits and underscores, and must differ within a suite.
std::string first_load_name(const ::testing::TestParamInfo<FirstLoad>& info) {
    switch (info.param) {
        case FirstLoad::FileList:
            return "FileList";
        case FirstLoad::RemoteList:
            return "RemoteList";
        case FirstLoad::Bundled:
            return "Bundled";
        case FirstLoad::MissingFile:
            return "MissingFile";
        case FirstLoad::BadFile:
            return "BadFile";
        case FirstLoad::RemoteNotFound:
            return "RemoteNotFound";
    }
    return "unknown";
}

class FirstRunTest : public TrajectoryRunsTest, public ::testing::WithParamInterface<FirstLoad> {
  protected:
    // Points the source at a file or the endpoint; a remote list's answer is held at the gate.
    void configure(std::shared_ptr<ReplyGate>& gate) {
        // Must run before create(). The gate stays null except for RemoteList, and the list test
        // uses that to tell whether an answer is being held.
        const std::string url = config.base_url() + "/api/missions-config";
        const std::string list = testing::mission_list_json({"a", "b"});
        switch (GetParam()) {
            case FirstLoad::FileList:
                ::setenv("MISSIONS_CONFIG_PATH", dir.write("missions.json", list).c_str(), 1);
                break;
            case FirstLoad::MissingFile:
                ::setenv("MISSIONS_CONFIG_PATH", (dir.path() + "/none.json").c_str(), 1);
                break;
            // The file exists and holds valid JSON, but an object where a list is needed, so the
            // load fails in a different way from the missing file.
            case FirstLoad::BadFile:
                ::setenv("MISSIONS_CONFIG_PATH", dir.write("missions.json", "{}").c_str(), 1);
                break;
            case FirstLoad::RemoteList:
                ::setenv("MISSIONS_CONFIG_URL", url.c_str(), 1);
                config.enqueue(gated(FakeReply::json(list), gate));
                break;
            case FirstLoad::RemoteNotFound:
                ::setenv("MISSIONS_CONFIG_URL", url.c_str(), 1);
                config.enqueue(FakeReply::text(404, "gone"));
                break;
            case FirstLoad::Bundled:
                break;
        }
    }
};

using FirstRunTakesTheList = FirstRunTest;
using FirstRunTakesTheCatalogue = FirstRunTest;

// The fixture has a second name so that each of the two tests gets its own suite and its own set
// of sources: here those that yield a list, below those that yield none.
TEST_P(FirstRunTakesTheList, OfTheFirstLoad) {
    std::shared_ptr<ReplyGate> gate;
    configure(gate);
    auto service = create();
    start(service);
    if (gate) {
        // The endpoint holds its answer: the trajectory loop waits and asks Horizons nothing.
        ASSERT_TRUE(gate->wait_arrived(20s));
        // The two sleepers are the DSN loop and the trajectory loop in its wait for the list; the
        // missions loop is inside the held request.
        ASSERT_TRUE(clock.wait_for_sleepers(2));
        EXPECT_EQ(horizons.request_count(), 0u);
        gate->release();
    }
    // Two missions with one sample each make two points.
    settle_after(kUpdated + "2 total points", 1);
    EXPECT_EQ(story(),
              (std::vector<std::string>{"Missions config: initial load complete", "fetch Mission a",
                                        "fetch Mission b", kUpdated + "2 total points"}));
    EXPECT_EQ(horizons.request_count(), 2u);  // no track of the catalogue
    EXPECT_EQ(service->get_trajectory("a").size(), 1u);
    EXPECT_EQ(service->get_trajectory("b").size(), 1u);
    // The clock has not moved, so the run was started by the list's arrival and not by the end of
    // the wait.
    EXPECT_EQ(clock.now().time_since_epoch(), 0s);
}

INSTANTIATE_TEST_SUITE_P(Configured, FirstRunTakesTheList,
                         ::testing::Values(FirstLoad::FileList, FirstLoad::RemoteList),
                         first_load_name);

// The run starts on the load's answer: the clock never moves, and the wait is far longer.
TEST_P(FirstRunTakesTheCatalogue, AsSoonAsTheLoadGivesNothing) {
    std::shared_ptr<ReplyGate> unused;
    configure(unused);
    auto service = create();
    start(service);
    // The 13 missions give 14 points because the catalogue also yields the separate track
    // "artemis-2-moon", with one sample of its own. That track adds no fetch line to the story.
    settle_after(kUpdated + "14 total points", 1);
    EXPECT_EQ(story(), joined({catalogue_fetches(), {kUpdated + "14 total points"}}));
    EXPECT_EQ(service->get_missions().size(), 13u);
    EXPECT_EQ(service->get_trajectory("artemis-2-moon").size(), 1u);
    EXPECT_EQ(clock.now().time_since_epoch(), 0s);
}

INSTANTIATE_TEST_SUITE_P(NoList, FirstRunTakesTheCatalogue,
                         ::testing::Values(FirstLoad::Bundled, FirstLoad::MissingFile,
                                           FirstLoad::BadFile, FirstLoad::RemoteNotFound),
                         first_load_name);

TEST_F(TrajectoryRunsTest, AHungFirstLoadHoldsTheFirstRunOnlyForTheWaitThenItsListFollows) {
    // Brings back the service's own default in place of the fixture's huge value, because the
    // length of the wait is what this test measures.
    settings.first_list_wait = ServiceSettings{}.first_list_wait;
    settings.trajectory_period = 1800s;
    const std::string url = config.base_url() + "/api/missions-config";
    ::setenv("MISSIONS_CONFIG_URL", url.c_str(), 1);
    std::shared_ptr<ReplyGate> gate;
    config.enqueue(gated(FakeReply::json(testing::mission_list_json({"x"})), gate));
    auto service = create();
    start(service);

    ASSERT_TRUE(gate->wait_arrived(20s));
    ASSERT_TRUE(clock.wait_for_sleepers(2));  // the DSN loop, and the trajectory loop's wait
    EXPECT_EQ(*clock.next_deadline() - clock.now(), 5s);
    // One nanosecond before the 5 s are up, the trajectory loop must still sleep and Horizons must
    // not have been asked. The next nanosecond lets the run begin with the catalogue.
    clock.advance(5s - 1ns);
    EXPECT_EQ(clock.sleepers(), 2u);
    EXPECT_EQ(horizons.request_count(), 0u);
    clock.advance(1ns);
    settle_after(kUpdated + "14 total points", 1, 2);  // the missions loop still loads
    const auto first_end = clock.now();
    EXPECT_EQ(service->get_missions().size(), 13u);

    // The list that comes after the wait gets its tracks at once, off the timer's grid.
    gate->release();
    // The total falls from 14 to 1: the cache now holds the new list's track and no longer the
    // catalogue's.
    settle_after(kUpdated + "1 total points", 1);
    EXPECT_EQ(story(),
              joined({catalogue_fetches(),
                      {kUpdated + "14 total points", "Missions config: initial load complete",
                       "New missions in the list: refreshing trajectory data...", "fetch Mission x",
                       kUpdated + "1 total points"}}));
    EXPECT_EQ(service->get_trajectory("x").size(), 1u);
    EXPECT_EQ(clock.now(), first_end);
    // The timer counts from the end of the first run, at 5 s, so its next tick is at 1805 s. The
    // extra run for the late list did not move it.
    EXPECT_EQ(*clock.next_deadline() - first_end, 1800s);

    clock.advance(1800s);
    settle_after(kUpdated + "1 total points", 2);
    const auto told = story();
    EXPECT_EQ(std::vector<std::string>(told.end() - 3, told.end()),
              (std::vector<std::string>{"Refreshing trajectory data...", "fetch Mission x",
                                        kUpdated + "1 total points"}));
}

// Two periods interleave here: reloads at 3600 s and 7200 s, timer ticks at 5000 s and 10000 s.
// The run that the longer list causes at 3600 s comes in addition to those ticks and does not
// shift them.
TEST_F(TrajectoryRunsTest, ALaterListWithNewMissionsIsFetchedAtOnceAndTheGridStays) {
    settings.trajectory_period = 5000s;
    settings.missions_config_period = 3600s;
    const std::string path = dir.write("missions.json", testing::mission_list_json({"a"}));
    ::setenv("MISSIONS_CONFIG_PATH", path.c_str(), 1);
    auto service = create();
    start(service);
    settle_after(kUpdated + "1 total points", 1);

    dir.write("missions.json", testing::mission_list_json({"a", "b"}));
    clock.advance(3600s);
    // The new mission brings a run over the whole list, "a" included, so the total is 2 and not 1.
    settle_after(kUpdated + "2 total points", 1);
    EXPECT_EQ(service->get_trajectory("b").size(), 1u);
    EXPECT_EQ(clock.next_deadline()->time_since_epoch(), 5000s);  // the timer's next tick

    clock.advance(1400s);  // the tick at 5000 s
    settle_after(kUpdated + "2 total points", 2);
    clock.advance(2200s);  // the reload at 7200 s stores the same missions: no run
    settle_after("Missions config: updated successfully", 2);
    clock.advance(2800s);  // the tick at 10000 s
    settle_after(kUpdated + "2 total points", 3);

    const std::vector<std::string> check = {"Missions config: checking for updates...",
                                            "Missions config: updated successfully"};
    const std::vector<std::string> tick = {"Refreshing trajectory data...", "fetch Mission a",
                                           "fetch Mission b", kUpdated + "2 total points"};
    EXPECT_EQ(story(), joined({{"Missions config: initial load complete", "fetch Mission a",
                                kUpdated + "1 total points"},
                               check,
                               {"New missions in the list: refreshing trajectory data...",
                                "fetch Mission a", "fetch Mission b", kUpdated + "2 total points"},
                               tick,
                               check,
                               tick}));
}

// What the page is told: a stored list that differs from the one before, and every run's cache.
TEST_F(TrajectoryRunsTest, NewListsAndStoredCachesAreSignalledToThePage) {
    settings.missions_config_period = 3600s;
    const std::string path = dir.write("missions.json", testing::mission_list_json({"a"}));
    ::setenv("MISSIONS_CONFIG_PATH", path.c_str(), 1);
    auto service = create();
    // Subscribed before the start, as a subscription does not see what was sent before it.
    auto updates = service->subscribe_missions_updated();
    // Empties the subscription and returns how many signals came since the last call, so each
    // round below counts its own.
    auto signals = [&updates] {
        std::size_t n = 0;
        while (updates.try_recv().ok()) ++n;
        return n;
    };
    start(service);
    settle_after(kUpdated + "1 total points", 1);
    EXPECT_EQ(signals(), 2u);  // the first list, then the first run's cache

    const std::string checked = "Missions config: checking for updates...";
    const struct {
        std::string text;
        std::string settled_by;  // logged once more when the reload and its run are done
        std::size_t signals;
    } reloads[] = {
        {testing::mission_list_json({"a"}), checked, 0},                           // the same list
        {testing::mission_list_json({"a", "b"}), kUpdated + "2 total points", 2},  // and its run
        {"{}", checked, 0},  // a load with nothing
        {"[]", checked, 1},  // no missions: no run
    };
    for (const auto& reload : reloads) {
        SCOPED_TRACE(reload.text);
        dir.write("missions.json", reload.text);
        // Taken before the clock moves, because the checking line repeats from one reload to the
        // next and settle_after needs the total to wait for.
        const std::size_t before = logged(reload.settled_by);
        clock.advance(3600s);
        settle_after(reload.settled_by, before + 1);
        EXPECT_EQ(signals(), reload.signals);
    }
    // Neither the failed load nor the empty list caused another run with two missions.
    EXPECT_EQ(logged(kUpdated + "2 total points"), 1u);
    EXPECT_TRUE(service->get_missions().empty());
}

TEST_F(TrajectoryRunsTest, AListStoredDuringARunWaitsForThatRunToEnd) {
    settings.trajectory_period = 1800s;
    settings.missions_config_period = 3600s;
    const std::string path = dir.write("missions.json", testing::mission_list_json({"a", "b"}));
    ::setenv("MISSIONS_CONFIG_PATH", path.c_str(), 1);
    // Set before the start, so the very first Horizons request, the one for "a", is caught and the
    // first run stays open.
    auto run_gate = hold(1);
    auto service = create();
    start(service);

    // The first run's first request is held while the reload stores a longer list.
    ASSERT_TRUE(run_gate->wait_arrived(20s));
    dir.write("missions.json", testing::mission_list_json({"a", "b", "c"}));
    // The sleepers are the DSN and missions loops. The trajectory loop is in its held request and
    // has no deadline yet, so the step of 3600 s below wakes the missions loop alone.
    ASSERT_TRUE(clock.wait_for_sleepers(2));
    clock.advance(3600s);
    ASSERT_TRUE(wait_logged("Missions config: updated successfully", 1));
    ASSERT_TRUE(clock.wait_for_sleepers(2));  // the missions loop is back asleep
    EXPECT_EQ(horizons.request_count(), 1u);  // and no second run has asked anything
    run_gate->release();

    // The open run finishes with the two missions it began with, although the list already holds
    // three. The run for the new list follows it and fetches all three.
    settle_after(kUpdated + "3 total points", 1);
    EXPECT_EQ(story(), (std::vector<std::string>{
                           "Missions config: initial load complete",
                           "fetch Mission a",
                           "Missions config: checking for updates...",
                           "Missions config: updated successfully",
                           "fetch Mission b",
                           kUpdated + "2 total points",
                           "New missions in the list: refreshing trajectory data...",
                           "fetch Mission a",
                           "fetch Mission b",
                           "fetch Mission c",
                           kUpdated + "3 total points",
                       }));
    // Two requests from the first run and three from the second.
    EXPECT_EQ(horizons.request_count(), 5u);
    // The grid counts from the end of the first run, at 3600 s.
    EXPECT_EQ(clock.next_deadline()->time_since_epoch(), 3600s + 1800s);
}

}  // namespace
}  // namespace vantorel
