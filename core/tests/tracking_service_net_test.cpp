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
#include <string>
#include <vector>

#include "large_inputs.hpp"
#include "missions/bundled_missions.hpp"
#include "runtime/manual_clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/spawn.hpp"
#include "support/fake_http_server.hpp"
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

FakeReply gated(FakeReply reply, std::shared_ptr<ReplyGate>& gate) {
    gate = std::make_shared<ReplyGate>();
    reply.gate = gate;
    return reply;
}

UtcDateTime stamp(int64_t millis) {
    return UtcDateTime::from_unix(millis / 1000, static_cast<uint32_t>(millis % 1000) * 1'000'000);
}

class TrackingServiceTest : public ::testing::Test {
  protected:
    // Three loops asleep: nothing is in flight.
    static constexpr std::size_t kIdle = 3;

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
        // A trajectory run then never sleeps between its requests: only the loops' ticks do.
        settings.request_pause = 0s;
    }

    std::shared_ptr<TrackingService> create() {
        return TrackingService::create(rt.blocking_pool(), settings);
    }

    void start(const std::shared_ptr<TrackingService>& service) {
        runtime::spawn(rt.executor(), "start", TrackingService::start(service));
    }

    DsnStatus dsn_status(const std::shared_ptr<TrackingService>& service) {
        auto future = asio::co_spawn(rt.executor(), service->get_dsn_status(), asio::use_future);
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.get();
    }

    // Service and missions-config messages, those of the DSN loop and the trajectory run left out.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : capture.events()) {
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

    long long now_s() const {
        return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch())
            .count();
    }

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
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(service->get_mission(upper), std::nullopt);
    EXPECT_EQ(service->get_mission(" " + id), std::nullopt);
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
    for (std::size_t i = 0; i < takes.size(); ++i)
        dsn.enqueue(gated(feed_reply(1'700'000'000'000 + static_cast<int64_t>(i)), gates[i]));
    start(service);

    std::vector<long long> arrivals;
    for (std::size_t i = 0; i < takes.size(); ++i) {
        // Once the loop sleeps, move to its deadline; an overdue tick fetches without sleeping.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (!gates[i]->wait_arrived(2ms)) {
            ASSERT_TRUE(std::chrono::steady_clock::now() < give_up) << i;
            if (clock.sleepers() >= kIdle) clock.advance(*clock.next_deadline() - clock.now());
        }
        arrivals.push_back(now_s());
        clock.advance(takes[i]);
        gates[i]->release();
    }
    EXPECT_EQ(arrivals, (std::vector<long long>{0, 15, 30, 45, 65, 75}));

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
    const std::size_t polls = 1 + std::size(failures);
    start(service);
    for (std::size_t i = 0; i < polls; ++i) {
        ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
        ASSERT_TRUE(dsn.wait_for_requests(i + 1, 20s));
        ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
        if (i == 0) {
            EXPECT_EQ(rx.try_recv()->timestamp, stamp(1'700'000'000'000));
        }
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

TEST_F(TrackingServiceTest, StatusBeforeAnyPollIsFetchedOnEveryCallAndNeverStored) {
    auto service = create();  // not started: no poll
    dsn.enqueue(feed_reply(1'700'000'001'000));
    dsn.enqueue(feed_reply(1'700'000'002'000));
    dsn.enqueue(FakeReply::text(503, "busy"));
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'001'000));
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'002'000));
    clock.advance(2500ms);
    const DsnStatus fallback = dsn_status(service);
    EXPECT_EQ(fallback.timestamp, UtcDateTime::from_unix(1'750'000'002, 500'000'000));
    EXPECT_TRUE(fallback.stations.empty());
    EXPECT_EQ(dsn.request_count(), 3u);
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
    clock.advance(3599s);
    EXPECT_EQ(service->get_missions().size(), 1u);
    clock.advance(1s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(service->get_missions().size(), 2u);

    dir.write("missions.json", "{}");
    clock.advance(3600s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(service->get_missions().size(), 2u);

    dir.write("missions.json", "[]");
    clock.advance(3600s);
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_TRUE(service->get_missions().empty());

    const auto l = lines();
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
    clock.advance(3600s);  // two ticks due: both run, one after the other
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(refreshes(), 3);
    EXPECT_EQ(*clock.next_deadline() - clock.now(), 1800s);
}

TEST_F(TrackingServiceTest, QueriesAnswerWhileRequestsAreInFlight) {
    settings.dsn_poll_period = 15s;
    const std::string url = config.base_url() + "/api/missions-config";
    ::setenv("MISSIONS_CONFIG_URL", url.c_str(), 1);
    std::shared_ptr<ReplyGate> config_gate, dsn_gate;
    config.enqueue(gated(FakeReply::json(testing::mission_list_json({"x"})), config_gate));
    dsn.enqueue(feed_reply(1'700'000'000'000));
    dsn.enqueue(gated(feed_reply(1'700'000'015'000), dsn_gate));
    auto service = create();
    start(service);

    ASSERT_TRUE(config_gate->wait_arrived(20s));
    ASSERT_TRUE(dsn.wait_for_requests(1, 20s));
    ASSERT_TRUE(clock.wait_for_sleepers(2));  // DSN and trajectory loops asleep
    clock.advance(15s);
    ASSERT_TRUE(dsn_gate->wait_arrived(20s));

    // Both replies are held open; every query answers from the caches.
    EXPECT_EQ(service->get_missions().size(), 13u);
    EXPECT_TRUE(service->get_mission(load_bundled_missions().at(0).id).has_value());
    EXPECT_TRUE(service->get_trajectory("x").empty());
    EXPECT_EQ(dsn_status(service).timestamp, stamp(1'700'000'000'000));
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
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    ASSERT_TRUE(dsn.wait_for_requests(1, 20s));
    auto late = service->subscribe_dsn();
    clock.advance(15s);
    ASSERT_TRUE(dsn.wait_for_requests(2, 20s));
    ASSERT_TRUE(clock.wait_for_sleepers(kIdle));
    EXPECT_EQ(late.try_recv()->timestamp, stamp(1'700'000'015'000));
    EXPECT_EQ(late.try_recv().error().kind, runtime::RecvError::Kind::Empty);
}

}  // namespace
}  // namespace vantorel
