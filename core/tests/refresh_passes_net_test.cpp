// The two passes of a refresh over hand-made missions: what is skipped without a request or a
// pause, which approach a repeated key keeps, and which points a track without a request keeps.
#include "service/refresh_passes.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "support/fake_http_server.hpp"
#include "support/horizons_script.hpp"
#include "support/log_capture.hpp"
#include "support/mission_builder.hpp"
#include "support/recording_clock.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::ReceivedRequest;

// Must match what the fixture's clock hook writes for the 500ms given to `road`; change them
// together.
constexpr std::string_view kPause = "pause 500ms";

// Dereferences the result unchecked, so pass only dates that make_utc accepts.
UtcDateTime utc(int64_t y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0) {
    return *make_utc(y, mo, d, h, mi, 0);
}

// Sets neither a date nor met_seconds, so the result has no date hint until on() or after() adds
// one.
Milestone milestone(std::string name, std::optional<int32_t> body,
                    MilestoneStatus status = MilestoneStatus::Upcoming) {
    Milestone m;
    m.name = std::move(name);
    m.status = status;
    m.horizons_approach_naif = body;
    return m;
}

Milestone on(Milestone m, UtcDateTime date) {
    m.date = date;
    return m;
}

Milestone after(Milestone m, double met) {
    m.met_seconds = met;
    return m;
}

Mission mission(std::string id, std::string name, int32_t naif, MissionType type,
                UtcDateTime launch, std::vector<Milestone> milestones = {}) {
    return testing::sample_mission(std::move(id))
        .name(std::move(name))
        .naif_id(naif)
        .type(type)
        .launch(launch)
        .milestones(std::move(milestones));
}

// The label goes into mission_id because merge_tracks matches previous points to tracks by that
// field; x only serves to tell points apart.
TrajectoryPoint point(std::string label, double x) {
    TrajectoryPoint p;
    p.mission_id = std::move(label);
    p.x = x;
    return p;
}

// Requests and pauses go into one timeline, so a test can check their order relative to each other
// and not just their number. The runtime comes after the clock, server and client that its tasks
// use, and `road` after the runtime whose blocking pool it takes.
class RefreshPassesTest : public ::testing::Test {
  protected:
    RefreshPassesTest() {
        // Noted before the reply is built, so a request enters the timeline ahead of anything the
        // pass does with its answer. An entry reads like "-7 500@399 1h": target, centre, step.
        horizons.set_handler([this](const ReceivedRequest& r) {
            timeline.note(testing::what(r));
            return reply(r);
        });
    }

    template <class T>
    T run(asio::awaitable<T> pass) {
        // Blocks the test thread until the pass has ended on the runtime's workers, so the
        // timeline and log are complete when a test reads them. An exception from the pass comes
        // out of get().
        auto done = asio::co_spawn(rt.executor(), std::move(pass), asio::use_future);
        EXPECT_EQ(done.wait_for(60s), std::future_status::ready);
        return done.get();
    }

    // Keeps only the service's own log target. A message's leading spaces survive, so an indented
    // one has three spaces after its level, as in "WARN   No approach data".
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : capture.events())
            if (e.target == log::kServiceTarget)
                out.push_back(std::string(log::level_name(e.level)) + " " + e.message);
        return out;
    }

    // One hourly sample for each Earth or Mars search; one minute sample 100 or 200 km away.
    static FakeReply reply(const ReceivedRequest& r) {
        const std::string center = testing::param(r.target, "CENTER");
        const bool earth = center == "500@399", mars = center == "500@499";
        const std::string step = testing::param(r.target, "STEP_SIZE");
        if (step == "1h" && (earth || mars))
            return testing::table_reply({{"2026-Jun-01 00:01:09", "1"}});
        // Table times run 69.184 s ahead of UTC, so 00:31:09.184 here is expected back as 00:30:00
        // UTC.
        if (step == "1m" && earth)
            return testing::table_reply({{"2026-Jun-01 00:31:09.184", "100"}});
        // Differs from the Earth sample in both month and distance, so a test can tell which
        // search an approach came from.
        if (step == "1m" && mars)
            return testing::table_reply({{"2026-Jul-01 00:31:09.184", "200"}});
        // Answers daily track requests for any centre; the 5 comes back as the x of a fetched
        // point.
        if (step == "1d") return testing::table_reply({{"2026-Mar-01 00:01:09.184", "5"}});
        // A search around 301 ends here: its hourly table is empty, so no 1m request follows.
        return testing::empty_table();
    }

    testing::LogCapture capture;
    testing::Timeline timeline;
    testing::RecordingClock clock{utc(2026, 3, 1), [this](runtime::Clock::duration d) {
                                      timeline.note("pause " + std::to_string(d / 1ms) + "ms");
                                  }};
    FakeHttpServer horizons;
    HorizonsClient client = new_horizons_client(horizons.base_url()).value();
    runtime::Runtime rt{2};  // last: stops before what its tasks use
    RefreshRoad road{client, rt.blocking_pool(), clock, 500ms};
};

TEST_F(RefreshPassesTest, MilestonesWithoutAUsableHintAreSkippedWithoutARequestOrAPause) {
    const UtcDateTime launch = utc(2020, 1, 1);
    // Done and No Body drop out silently, while No Hint, Far and Edge each log a warning. Edge has
    // a valid date, but on the last day of kMaxYear, which leaves no room for a window around it.
    // Only Met and the three Twice entries reach the server.
    const std::vector<Mission> missions = {
        mission(
            "alpha", "Alpha", -7, MissionType::Flyby, launch,
            {on(milestone("Done", 399, MilestoneStatus::Completed), utc(2026, 6, 1)),
             on(milestone("No Body", std::nullopt), utc(2026, 6, 1)), milestone("No Hint", 399),
             after(milestone("Far", 499), 1e300), on(milestone("Edge", 10), utc(kMaxYear, 12, 31)),
             after(milestone("Met", 301), 3600.9), on(milestone("Twice", 399), utc(2026, 6, 1)),
             on(milestone("Twice", 499), utc(2026, 7, 1))}),
        mission("beta", "Beta", -8, MissionType::Flyby, launch,
                {on(milestone("Twice", 399, MilestoneStatus::InProgress), utc(2026, 6, 1))}),
    };
    const ApproachMap found = run(search_approaches(road, missions));

    // One pause follows each searched milestone, even the last one and the one without data, and
    // none falls between a milestone's 1h and 1m requests. The five skipped milestones leave no
    // entry at all.
    EXPECT_EQ(timeline.entries(),
              (std::vector<std::string>{"-7 500@301 1h", std::string(kPause), "-7 500@399 1h",
                                        "-7 500@399 1m", std::string(kPause), "-7 500@499 1h",
                                        "-7 500@499 1m", std::string(kPause), "-8 500@399 1h",
                                        "-8 500@399 1m", std::string(kPause)}));
    const auto requests = horizons.requests();
    // One request for Met, whose hourly table is empty, plus two for each of the three Twice
    // searches. Stops here on a mismatch, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 7u);
    // Launch plus 3600.9 s counts as 01:00:00, the fraction dropped. Three days either side,
    // shifted by the 69 s, gives 01:01:09; keeping the 0.9 s would give 01:01:10.
    EXPECT_EQ(testing::window(requests[0]), "'2019-12-29 01:01:09' '2020-01-04 01:01:09'");
    // The fine window is one hour either side of the best hourly sample: 00:01:09 in the table
    // gives 23:01:09 to 01:01:09.
    EXPECT_EQ(testing::window(requests[2]), "'2026-05-31 23:01:09' '2026-06-01 01:01:09'");

    const ClosestApproach near_earth{utc(2026, 6, 1, 0, 30), 100};
    const ClosestApproach near_mars{utc(2026, 7, 1, 0, 30), 200};
    // Keys join mission id and milestone name. Alpha's two Twice entries share a key and the later
    // one, Mars, wins, while Beta's keeps its own; Met found nothing and gets no entry.
    EXPECT_EQ(found, (ApproachMap{{"alpha::Twice", near_mars}, {"beta::Twice", near_earth}}));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "WARN No date hint for Alpha/No Hint \u2014 skipping approach computation",
                  "WARN Date hint out of range for Alpha/Far \u2014 skipping approach computation",
                  "WARN Date hint out of range for Alpha/Edge \u2014 skipping approach computation",
                  "INFO Computing closest approach: Alpha/Met (target NAIF 301)",
                  "WARN   No approach data in window for Alpha/Met",
                  "INFO Computing closest approach: Alpha/Twice (target NAIF 399)",
                  "INFO   Closest approach: 2026-06-01 00:30:00 UTC (100 km from NAIF 399)",
                  "INFO Computing closest approach: Alpha/Twice (target NAIF 499)",
                  "INFO   Closest approach: 2026-07-01 00:30:00 UTC (200 km from NAIF 499)",
                  "INFO Computing closest approach: Beta/Twice (target NAIF 399)",
                  "INFO   Closest approach: 2026-06-01 00:30:00 UTC (100 km from NAIF 399)",
              }));
}

TEST_F(RefreshPassesTest, ATrackWithoutAWindowIsNotAskedForAndKeepsItsPoints) {
    // Lunar launches on the last day of kMaxYear, so its window cannot be formed. As a CrewedLunar
    // mission it still yields two tracks, its own and one for the Moon.
    const std::vector<Mission> missions = {
        mission("lunar", "Lunar", -1, MissionType::CrewedLunar, utc(kMaxYear, 12, 31)),
        mission("ok", "Ok", -2, MissionType::Lagrange, utc(2020, 1, 1)),
    };
    auto tracks = run(fetch_tracks(road, missions, clock.utc_now()));
    EXPECT_EQ(timeline.entries(), (std::vector<std::string>{"-2 500@399 1d", std::string(kPause)}));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "ERROR   Trajectory window out of range for Lunar",
                           "INFO Fetching trajectory for Ok (NAIF -2, center=500@399)",
                           "INFO   Got 1 points for Ok",
                       }));
    // Two tracks for Lunar and one for Ok; a failed mission still yields its tracks, which
    // merge_tracks needs to know what to restore.
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].label, "lunar");
    EXPECT_EQ(tracks[1].label, "lunar-moon");
    // `points` is an optional: unset means nothing was fetched, and that is what lets the previous
    // points stay.
    EXPECT_FALSE(tracks[0].points || tracks[1].points);

    // Deliberately out of track order, and "gone" belongs to no current track.
    const std::vector<TrajectoryPoint> previous = {
        point("ok", 1),    point("lunar-moon", 2), point("gone", 3),
        point("lunar", 4), point("lunar", 5),
    };
    const auto merged = merge_tracks(std::move(tracks), previous);
    std::vector<std::pair<std::string, double>> seen;
    for (const auto& p : merged) seen.emplace_back(p.mission_id, p.x);
    // The result follows track order, and points within a label keep their old order. The fetched
    // 5 replaces ok's previous 1, and "gone" is dropped.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, double>>{
                        {"lunar", 4}, {"lunar", 5}, {"lunar-moon", 2}, {"ok", 5}}));
}

// Two missions may share an id, and a mission's id may be another's Moon label: their tracks then
// share a label, whose previous points are one pool that must not be copied once per track.
TEST(MergeTracksTest, APreviousLabelIsRestoredOnceAndOnlyWhenNoTrackOfItGotPoints) {
    using Points = std::vector<TrajectoryPoint>;
    auto labels = [](const Points& points) {
        std::vector<std::string> out;
        for (const auto& p : points) out.push_back(p.mission_id + ":" + std::to_string(p.x));
        return out;
    };
    const Points start = {point("dup", 1), point("dup", 2), point("a", 3), point("a-moon", 4),
                          point("a-moon", 5)};
    struct Case {
        const char* name;
        // A function and not a stored list, because merge_tracks takes over the tracks it is given
        // and each of the four runs needs a new set.
        std::vector<FetchedTrack> (*tracks)();
        std::vector<std::string> expected;
    };
    // In the second case the failed track comes before the fetched one, so a restore decided track
    // by track would wrongly bring back 1 and 2 ahead of the 9.
    const Case cases[] = {
        {"shared id, both failed",
         [] {
             return std::vector<FetchedTrack>{{"dup", std::nullopt}, {"dup", std::nullopt}};
         },
         {"dup:1.000000", "dup:2.000000"}},
        {"shared id, one fetched",
         [] {
             return std::vector<FetchedTrack>{{"dup", std::nullopt},
                                              {"dup", Points{point("dup", 9)}}};
         },
         {"dup:9.000000"}},
        {"a Moon label that is also an id, all failed",
         [] {
             return std::vector<FetchedTrack>{
                 {"a", std::nullopt}, {"a-moon", std::nullopt}, {"a-moon", std::nullopt}};
         },
         {"a:3.000000", "a-moon:4.000000", "a-moon:5.000000"}},
    };
    for (const Case& c : cases) {
        Points cache = start;
        // Run after run with the same outcome: the cache keeps its size.
        for (int run = 0; run < 4; ++run) cache = merge_tracks(c.tracks(), cache);
        // Copying once per track would double the shared points on each run: two "dup" points
        // would become 4, 8, 16 and then 32. Labels in `start` that no track of the case carries
        // are gone after the first run.
        EXPECT_EQ(labels(cache), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vantorel
