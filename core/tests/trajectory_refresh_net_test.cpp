// One trajectory refresh run against a scripted Horizons server, with a clock that records pauses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "horizons/horizons_client.hpp"
#include "missions/bundled_missions.hpp"
#include "runtime/manual_clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/spawn.hpp"
#include "service/tracking_service.hpp"
#include "support/fake_http_server.hpp"
#include "support/horizons_script.hpp"
#include "support/log_capture.hpp"
#include "support/recording_clock.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::empty_table;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::is;
using testing::param;
using testing::ReceivedRequest;
using testing::ReplyGate;
using testing::table_reply;
using testing::what;
using testing::window;

constexpr std::string_view kPause = "pause 500ms";

UtcDateTime utc(int64_t y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0, unsigned s = 0,
                uint32_t ns = 0) {
    return *make_utc(y, mo, d, h, mi, s, ns);
}

// The requests of one run over the built-in catalogue, in order, when every table is empty.
const std::vector<std::string> kCatalogueRequests = {
    "-1024 500@399 10m", "301 500@399 10m", "-170 500@399 1d", "-31 500@10 7d",  "-32 500@10 7d",
    "-159 500@10 1d",    "-96 500@10 1d",   "-98 500@10 1d",   "-49 500@10 1d",  "-255 500@10 1d",
    "-61 500@10 1d",     "-53 500@10 1d",   "-74 500@10 1d",   "-202 500@10 1d", "-1024 500@301 1h",
    "-159 500@399 1h",   "-255 500@499 1h",
};

// Each of them followed by its pause.
std::vector<std::string> catalogue_timeline() {
    std::vector<std::string> out;
    for (const auto& r : kCatalogueRequests) {
        out.push_back(r);
        out.emplace_back(kPause);
    }
    return out;
}

// Fixture that keeps requests and pauses in one timeline, so their order can be compared as a
// single list. The horizons handler notes each request and then asks the script for a reply; the
// clock callback notes each pause. The unused server only lends its address to settings that need
// some URL.
class TrajectoryRefreshTest : public ::testing::Test {
  protected:
    TrajectoryRefreshTest() {
        ::unsetenv("MISSIONS_CONFIG_PATH");
        ::setenv("MISSIONS_CONFIG_URL", "", 1);
        settings.horizons_base_url = horizons.base_url();
        settings.dsn_base_url = unused.base_url();
        settings.missions_config.default_url = unused.base_url() + "/unused";
        settings.clock = &clock;
        // The request is noted before the script is asked, so one that is then held or failed
        // still has its place in the timeline. The script runs under script_mutex, which is not
        // recursive: a script that called answer() would deadlock.
        horizons.set_handler([this](const ReceivedRequest& r) {
            timeline.note(what(r));
            std::lock_guard lock(script_mutex);
            return script ? script(r) : empty_table();
        });
    }

    std::shared_ptr<TrackingService> create() {
        return TrackingService::create(rt.blocking_pool(), settings);
    }

    // Blocks the test thread for up to 60 s of real time; get() then rethrows an exception that
    // left the coroutine. A fatal assertion here returns from this helper only, so the calling
    // test goes on after a timeout. Tests that look in during a run spawn it themselves.
    void refresh(const std::shared_ptr<TrackingService>& service) {
        auto done =
            asio::co_spawn(rt.executor(), service->refresh_trajectories(), asio::use_future);
        ASSERT_EQ(done.wait_for(60s), std::future_status::ready);
        done.get();
    }

    void answer(std::function<FakeReply(const ReceivedRequest&)> f) {
        std::lock_guard lock(script_mutex);
        script = std::move(f);
    }

    std::vector<ReceivedRequest> requests_since(std::size_t first) const {
        const auto all = horizons.requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
    }

    // Service messages with their levels, as "LEVEL message".
    std::vector<std::string> service_lines() const {
        // Some messages start with two spaces of their own, so after the level and its separator a
        // line such as "INFO   Got 0 points for Juno" has three. Expected strings must keep them.
        std::vector<std::string> out;
        for (const auto& e : capture.events())
            if (e.target == log::kServiceTarget)
                out.push_back(std::string(log::level_name(e.level)) + " " + e.message);
        return out;
    }

    static bool contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    testing::LogCapture capture;
    const UtcDateTime start_utc = utc(2026, 3, 1, 12);
    testing::Timeline timeline;
    testing::RecordingClock clock{start_utc, [this](runtime::Clock::duration d) {
                                      timeline.note("pause " + std::to_string(d / 1ms) + "ms");
                                  }};
    // The handler uses the mutex, the script and the timeline, so these stand before the server
    // and are destroyed after it.
    std::mutex script_mutex;
    std::function<FakeReply(const ReceivedRequest&)> script;
    FakeHttpServer horizons;
    FakeHttpServer unused;
    ServiceSettings settings;
    runtime::Runtime rt{2};  // last: stops before what its tasks use
};

TEST_F(TrajectoryRefreshTest, EmptyTablesAskForEveryTrackThenTheCoarseSearchesOnly) {
    auto service = create();
    auto updates = service->subscribe_missions_updated();
    refresh(service);

    // 13 missions and the Moon give 14 track requests, and three milestones give one coarse search
    // each. An empty coarse answer leaves no minimum to refine, so no request with step 1m
    // appears.
    EXPECT_EQ(timeline.entries(), catalogue_timeline());
    // The stored cache is news even without an approach.
    EXPECT_TRUE(updates.try_recv().ok());
    EXPECT_EQ(updates.try_recv().error().kind, runtime::RecvError::Kind::Empty);

    const auto requests = horizons.requests();
    ASSERT_EQ(requests.size(), 17u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target,
              "/api/horizons.api?format=json&COMMAND=-1024&OBJ_DATA=NO&MAKE_EPHEM=YES"
              "&EPHEM_TYPE=VECTORS&CENTER=500%40399&START_TIME=%272026-04-01+22%3A36%3A21%27"
              "&STOP_TIME=%272026-04-11+00%3A22%3A09%27&STEP_SIZE=10m&VEC_TABLE=2");
    // The Moon flies the same window; every other window is around the one `now` of the run,
    // however long the run has paused by then.
    EXPECT_EQ(window(requests[1]), window(requests[0]));
    // Times are sent in TDB, here 69.184 s ahead of UTC, with the fraction cut: 12:00:00 becomes
    // 12:01:09. This window reaches 15 days to each side of `now`, the 7d one below it 180 days
    // and the 1d ones in the loop 45 days.
    EXPECT_EQ(window(requests[2]), "'2026-02-14 12:01:09' '2026-03-16 12:01:09'");
    EXPECT_EQ(window(requests[3]), "'2025-09-02 12:01:09' '2026-08-28 12:01:09'");
    for (std::size_t i = 5; i < 14; ++i)
        EXPECT_EQ(window(requests[i]), "'2026-01-15 12:01:09' '2026-04-15 12:01:09'") << i;
    // Coarse windows reach three days to each side of the milestone's date instead of `now`. For
    // the Earth flyby, 2026-12-03 21:15:00 UTC is 21:16:09 TDB, which gives 2026-11-30 to
    // 2026-12-06.
    EXPECT_EQ(window(requests[14]), "'2026-04-03 23:02:09' '2026-04-09 23:02:09'");
    EXPECT_EQ(window(requests[15]), "'2026-11-30 21:16:09' '2026-12-06 21:16:09'");
    EXPECT_EQ(window(requests[16]), "'2026-04-28 00:01:09' '2026-05-04 00:01:09'");

    const auto lines = service_lines();
    const std::vector<std::string> first_lines = {
        "INFO Loaded 13 bundled missions",
        "INFO Fetching trajectory for Artemis II (NAIF -1024, center=500@399)",
        "INFO   Got 0 points for Artemis II",
        "INFO   Fetching Moon position for Artemis II",
        "INFO   Got 0 Moon points",
        "INFO Fetching trajectory for James Webb Space Telescope (NAIF -170, center=500@399)",
        "INFO   Got 0 points for James Webb Space Telescope",
        "INFO Fetching trajectory for Voyager 1 (NAIF -31, center=500@10)",
    };
    // Guards the iterator arithmetic below, which compares the first eight lines and the last
    // seven. The seven are the cache total and two lines for each of the three searches.
    ASSERT_GE(lines.size(), first_lines.size() + 7);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), first_lines);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()),
              (std::vector<std::string>{
                  "INFO Trajectory cache updated: 0 total points",
                  "INFO Computing closest approach: Artemis II/Lunar Flyby (Closest Approach) "
                  "(target NAIF 301)",
                  "WARN   No approach data in window for Artemis II/Lunar Flyby (Closest Approach)",
                  "INFO Computing closest approach: Europa Clipper/Earth Flyby (target NAIF 399)",
                  "WARN   No approach data in window for Europa Clipper/Earth Flyby",
                  "INFO Computing closest approach: Psyche/Mars Gravity Assist (target NAIF 499)",
                  "WARN   No approach data in window for Psyche/Mars Gravity Assist",
              }));
    EXPECT_TRUE(contains(lines, "INFO   Got 0 points for Juno"));  // completed: asked all the same
}

// Hourly samples around the Earth flyby's date, the two nearest equal; minute samples with a
// broken one first and two equal nearest ones.
FakeReply earth_flyby_samples(const ReceivedRequest& r) {
    // Distances are 9000, 7000 and 7000 km along different axes, so finding the nearest takes the
    // whole vector. The earlier of the tie must win: it puts the fine window around 21:16:09,
    // where the later one would put it around 22:16:09.
    if (is(r, "-159", "1h") && param(r.target, "CENTER") == "500@399") {
        return table_reply({{"2026-Dec-03 20:16:09.1840", "9000.0"},
                            {"2026-Dec-03 21:16:09.1840", "0", "7000.0"},
                            {"2026-Dec-03 22:16:09.1840", "0", "0", "-7000.0"}});
    }
    // Comparing with NaN is false, so a NaN kept as the best distance would never be beaten; it
    // stands first to test that. Of the two samples at 6370.5 km the earlier, 21:16:39.434 TDB, is
    // the expected approach.
    if (is(r, "-159", "1m")) {
        return table_reply({{"2026-Dec-03 21:14:09.1840", "NaN"},
                            {"2026-Dec-03 21:15:09.1840", "7000.0"},
                            {"2026-Dec-03 21:16:39.4340", "6370.5"},
                            {"2026-Dec-03 21:17:09.1840", "0", "-6370.5"}});
    }
    return empty_table();
}

TEST_F(TrajectoryRefreshTest, CoarseThenFineSearchFindsTheApproachAndSignalsOnce) {
    answer(earth_flyby_samples);
    auto service = create();
    auto updates = service->subscribe_missions_updated();
    refresh(service);

    const auto tl = timeline.entries();
    const auto coarse = std::find(tl.begin(), tl.end(), "-159 500@399 1h");
    ASSERT_NE(coarse, tl.end());
    ASSERT_GE(tl.end() - coarse, 3);
    EXPECT_EQ(*(coarse + 1), "-159 500@399 1m");  // at once, no pause between
    EXPECT_EQ(*(coarse + 2), kPause);
    // The fine request adds one entry but no pause of its own, so 34 entries become 35.
    EXPECT_EQ(tl.size(), 2 * kCatalogueRequests.size() + 1);

    const auto requests = horizons.requests();
    const auto fine = std::find_if(requests.begin(), requests.end(),
                                   [](const ReceivedRequest& r) { return is(r, "-159", "1m"); });
    ASSERT_NE(fine, requests.end());
    EXPECT_EQ(window(*fine), "'2026-12-03 20:16:09' '2026-12-03 22:16:09'");

    const auto lines = service_lines();
    // 21:16:39.434 TDB less 69.184 s is 21:15:30.250 UTC. The distance of 6370.5 km is printed as
    // 6370, not rounded up.
    EXPECT_TRUE(contains(lines,
                         "INFO   Closest approach: 2026-12-03 21:15:30.250 UTC "
                         "(6370 km from NAIF 399)"))
        << ::testing::PrintToString(lines);
    // One signal for the stored cache, one for the stored approaches.
    EXPECT_TRUE(updates.try_recv().ok());
    EXPECT_TRUE(updates.try_recv().ok());
    EXPECT_EQ(updates.try_recv().error().kind, runtime::RecvError::Kind::Empty);

    const UtcDateTime approach = utc(2026, 12, 3, 21, 15, 30, 250'000'000);
    const UtcDateTime launch = utc(2024, 10, 14, 16, 6);
    for (const Mission& m : service->get_missions()) {
        for (const Milestone& ms : m.milestones) {
            if (m.id == "europa-clipper" && ms.name == "Earth Flyby") {
                EXPECT_EQ(ms.date, approach);
                // Elapsed time is counted in whole seconds from launch, dropping the approach's
                // 0.25 s: 780 days and 18570 s make 67410570.
                EXPECT_EQ(ms.met_seconds, static_cast<double>(approach.seconds - launch.seconds));
                EXPECT_EQ(ms.horizons_approach_naif, 399);
            }
        }
    }
    // get_mission gives the milestone as loaded, at 21:15 and without met_seconds, while
    // get_missions shows the approach that was found. Putting the loaded milestone back at index
    // 4, Europa Clipper, must therefore restore the bundled list exactly, which shows that no
    // other milestone changed.
    const auto stored = service->get_mission("europa-clipper");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->milestones.at(1).date, utc(2026, 12, 3, 21, 15));
    EXPECT_EQ(stored->milestones.at(1).met_seconds, std::nullopt);
    auto untouched = service->get_missions();
    untouched[4].milestones[1] = stored->milestones[1];
    EXPECT_EQ(untouched, load_bundled_missions());

    // A later run whose searches all fail keeps the map; only its stored cache is signalled.
    answer([](const ReceivedRequest& r) {
        return param(r.target, "STEP_SIZE") == "1h" ? FakeReply::json(R"({"message":"busy"})")
                                                    : empty_table();
    });
    refresh(service);
    EXPECT_TRUE(updates.try_recv().ok());
    EXPECT_EQ(updates.try_recv().error().kind, runtime::RecvError::Kind::Empty);
    EXPECT_EQ(service->get_missions()[4].milestones[1].date, approach);
    EXPECT_TRUE(contains(service_lines(),
                         "ERROR   Approach computation failed for Europa Clipper/Earth Flyby: "
                         "Horizons API returned an error: busy"));
}

TEST_F(TrajectoryRefreshTest, TheStoredCacheIsSignalledBeforeTheSearchesBegin) {
    // Holds the reply to the first coarse search, the earliest request after the tracks, so the
    // state between the two stages can be read without a race.
    std::shared_ptr<ReplyGate> first_search = std::make_shared<ReplyGate>();
    answer([first_search](const ReceivedRequest& r) {
        if (is(r, "-1024", "1h")) {
            FakeReply reply = empty_table();
            reply.gate = first_search;
            return reply;
        }
        return earth_flyby_samples(r);
    });
    auto service = create();
    auto updates = service->subscribe_missions_updated();
    auto done = asio::co_spawn(rt.executor(), service->refresh_trajectories(), asio::use_future);

    // The run waits on its first search: the cache is stored and told, the approaches not yet.
    ASSERT_TRUE(first_search->wait_arrived(20s));
    EXPECT_TRUE(updates.try_recv().ok());
    EXPECT_EQ(updates.try_recv().error().kind, runtime::RecvError::Kind::Empty);
    EXPECT_EQ(service->get_missions(), load_bundled_missions());

    first_search->release();
    ASSERT_EQ(done.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(updates.try_recv().ok());
    EXPECT_NE(service->get_missions(), load_bundled_missions());
}

TEST_F(TrajectoryRefreshTest, AFailedRequestIsLoggedAndTheNextFollowsAfterItsPause) {
    answer([](const ReceivedRequest& r) {
        // The status code is not what gets logged: the HTML body fails as JSON, and that parse
        // error is reported. A JSON body with a message is reported as an error from the API
        // instead.
        if (is(r, "-170", "1d")) return FakeReply::text(500, "<html>down</html>");
        if (is(r, "301", "10m")) return FakeReply::json(R"({"message":"no Moon today"})");
        if (is(r, "-255", "1h")) return FakeReply::json(R"({"message":"busy"})");
        return empty_table();
    });
    auto service = create();
    refresh(service);

    // Equal to the timeline of a run without failures: a failed request is not repeated, and it
    // costs neither its pause nor the requests after it.
    EXPECT_EQ(timeline.entries(), catalogue_timeline());

    const auto lines = service_lines();
    const auto failed = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind(
                   "ERROR   Trajectory fetch failed for James Webb Space Telescope: "
                   "Failed to parse Horizons response: JSON parse error: ",
                   0) == 0;
    });
    ASSERT_NE(failed, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(*(failed + 1), "INFO Fetching trajectory for Voyager 1 (NAIF -31, center=500@10)");
    EXPECT_TRUE(contains(lines,
                         "ERROR   Moon trajectory fetch failed for Artemis II: "
                         "Horizons API returned an error: no Moon today"));
    EXPECT_TRUE(contains(lines,
                         "ERROR   Approach computation failed for Psyche/Mars Gravity "
                         "Assist: Horizons API returned an error: busy"));
}

TEST_F(TrajectoryRefreshTest, AFailedRequestKeepsTheMissionsPreviousPoints) {
    auto two_samples = [](const ReceivedRequest& r) {
        if (param(r.target, "STEP_SIZE") == "1h") return empty_table();
        return table_reply(
            {{"2026-Mar-01 00:01:09.1840", "1.0"}, {"2026-Mar-02 00:01:09.1840", "2.0"}});
    };
    answer(two_samples);
    auto service = create();
    refresh(service);
    const auto jwst = service->get_trajectory("jwst");
    const auto moon = service->get_trajectory("artemis-2-moon");
    ASSERT_EQ(jwst.size(), 2u);
    ASSERT_EQ(moon.size(), 2u);
    EXPECT_TRUE(contains(service_lines(), "INFO Trajectory cache updated: 28 total points"));

    // Failure and emptiness differ here: jwst and the Moon fail and keep their points, voyager-1
    // gets a valid empty table and loses its own, and artemis-2 goes from two points to one.
    answer([&](const ReceivedRequest& r) {
        if (is(r, "-170", "1d")) return FakeReply::text(503, "busy");
        if (is(r, "301", "10m")) return FakeReply::json(R"({"message":"no"})");
        if (is(r, "-31", "7d")) return empty_table();
        if (is(r, "-1024", "10m")) return table_reply({{"2026-Apr-02 00:01:09.1840", "5.0"}});
        return two_samples(r);
    });
    refresh(service);
    EXPECT_EQ(service->get_trajectory("jwst"), jwst);
    EXPECT_EQ(service->get_trajectory("artemis-2-moon"), moon);
    EXPECT_TRUE(service->get_trajectory("voyager-1").empty());  // an empty answer replaces
    const auto artemis = service->get_trajectory("artemis-2");
    ASSERT_EQ(artemis.size(), 1u);
    EXPECT_EQ(artemis[0].x, 5.0);
    EXPECT_EQ(artemis[0].timestamp, utc(2026, 4, 2));
    // Two kept for jwst, two for the Moon, none for voyager-1, one for artemis-2 and two for each
    // of the other ten tracks make 25.
    EXPECT_TRUE(contains(service_lines(), "INFO Trajectory cache updated: 25 total points"));
}

TEST_F(TrajectoryRefreshTest, QueriesAnswerWithTheOldContentsWhileARequestIsHeldOpen) {
    answer(earth_flyby_samples);
    auto service = create();
    refresh(service);
    const auto missions = service->get_missions();
    ASSERT_EQ(missions[4].milestones[1].date, utc(2026, 12, 3, 21, 15, 30, 250'000'000));

    // The second run holds its jwst request, then its Earth flyby coarse request.
    auto track_gate = std::make_shared<ReplyGate>();
    auto search_gate = std::make_shared<ReplyGate>();
    answer([&](const ReceivedRequest& r) {
        FakeReply reply = table_reply({{"2026-Mar-01 00:01:09.1840", "1.0"}});
        if (is(r, "-170", "1d")) reply.gate = track_gate;
        if (is(r, "-159", "1h")) {
            // Assigning the reply also replaces its gate, so the gate is set afterwards.
            reply = empty_table();
            reply.gate = search_gate;
        }
        return reply;
    });
    auto run = asio::co_spawn(rt.executor(), service->refresh_trajectories(), asio::use_future);

    // Runs the query on a thread of its own, so that one blocked behind the held request fails the
    // 10 s check. launch::async is needed: a deferred query would not start during wait_for.
    auto answers_at_once = [&](auto query) {
        auto answer_of = std::async(std::launch::async, query);
        EXPECT_EQ(answer_of.wait_for(10s), std::future_status::ready);
        return answer_of.get();
    };
    ASSERT_TRUE(track_gate->wait_arrived(20s));
    // The artemis-2 request came before the held one and was answered with a point, yet the old
    // empty track is still served: new tracks are not shown one by one as they arrive.
    EXPECT_TRUE(answers_at_once([&] { return service->get_trajectory("artemis-2"); }).empty());
    EXPECT_EQ(answers_at_once([&] { return service->get_missions(); }), missions);
    track_gate->release();

    ASSERT_TRUE(search_gate->wait_arrived(20s));
    // The new tracks are in place now, but the missions still show the old approaches, although
    // the search for Artemis II has already been answered.
    EXPECT_EQ(answers_at_once([&] { return service->get_trajectory("artemis-2"); }).size(), 1u);
    EXPECT_EQ(answers_at_once([&] { return service->get_missions(); }), missions);
    search_gate->release();
    ASSERT_EQ(run.wait_for(60s), std::future_status::ready);
    run.get();
}

TEST(TrajectoryRefreshLoopTest, NextRunBeginsOnePeriodAfterTheFirstRunEnded) {
    ::unsetenv("MISSIONS_CONFIG_PATH");
    ::setenv("MISSIONS_CONFIG_URL", "", 1);
    testing::LogCapture capture;
    runtime::ManualClock clock(utc(2026, 3, 1, 12));
    FakeHttpServer horizons;
    FakeHttpServer unused;
    std::mutex mutex;
    std::vector<runtime::Clock::duration> arrivals;
    horizons.set_handler([&](const ReceivedRequest&) {
        std::lock_guard lock(mutex);
        arrivals.push_back(clock.now().time_since_epoch());
        return empty_table();
    });
    ServiceSettings settings;
    settings.horizons_base_url = horizons.base_url();
    settings.dsn_base_url = unused.base_url();
    settings.missions_config.default_url = unused.base_url() + "/unused";
    settings.clock = &clock;
    runtime::Runtime rt{2};
    auto service = TrackingService::create(rt.blocking_pool(), settings);
    runtime::spawn(rt.executor(), "trajectory_refresh_loop",
                   TrackingService::trajectory_refresh_loop(service));

    // Carries the loop through the pauses of one run, up to its wait for the next tick.
    auto finish_run = [&] {
        // Waits until the loop sleeps, then moves the clock exactly to its deadline. A wait other
        // than 500 ms is taken as the wait for the next tick and is left pending, so the period
        // itself must not be 500 ms.
        for (;;) {
            ASSERT_TRUE(clock.wait_for_sleepers(1));
            const auto ahead = *clock.next_deadline() - clock.now();
            if (ahead != 500ms) return;
            clock.advance(ahead);
        }
    };
    auto arrived = [&] {
        std::lock_guard lock(mutex);
        return arrivals;
    };

    finish_run();
    ASSERT_EQ(horizons.request_count(), 17u);
    const auto first_end = clock.now();
    // The clock starts at zero and the last request has its pause too, so the run ends at 8.5 s.
    // The full 1800 s still lie ahead then: the first period counts from the run's end, not from
    // its start.
    EXPECT_EQ(first_end.time_since_epoch(), 17 * 500ms);
    EXPECT_EQ(*clock.next_deadline() - first_end, 1800s);

    clock.advance(1800s - 1ns);
    EXPECT_EQ(clock.sleepers(), 1u);
    EXPECT_EQ(horizons.request_count(), 17u);

    clock.advance(1ns);
    ASSERT_TRUE(horizons.wait_for_requests(18, 20s));
    finish_run();
    EXPECT_EQ(horizons.request_count(), 34u);
    EXPECT_EQ(arrived().at(17), first_end.time_since_epoch() + 1800s);
    const auto refreshing = capture.messages(log::kServiceTarget);
    EXPECT_EQ(std::count(refreshing.begin(), refreshing.end(), "Refreshing trajectory data..."), 1);
    // From here the ticks keep a fixed grid: the second run also took 8.5 s, but the next deadline
    // stays 3600 s after the first run's end, not 3608.5 s.
    EXPECT_EQ(*clock.next_deadline() - first_end, 3600s);
    rt.shutdown();
}

}  // namespace
}  // namespace vantorel
