/*
 * Checks how approach times are laid over stored missions. Small helpers build instants,
 * milestones and missions in memory, overlay_approaches edits the missions in place, and the
 * outcome is compared with expected values and a copy taken beforehand. The whole-second
 * arithmetic is pinned on its own first.
 */
#include <gtest/gtest.h>

#include "service/closest_approach.hpp"
#include "support/mission_builder.hpp"

namespace vantorel {
namespace {

UtcDateTime at(int64_t seconds, uint32_t nanos = 0) {
    return UtcDateTime::from_unix(seconds, nanos);
}

// Rounding down would fail the negative rows, and subtracting the seconds fields alone would fail
// the mixed ones: 1090.9 to 1000 is -90.9 and must give -90, while 1000.9 to 1003.1 is 2.2 and
// must give 2, not 3.
TEST(WholeSecondsTest, TruncatesTowardZero) {
    const struct {
        UtcDateTime from, to;
        int64_t seconds;
    } cases[] = {
        {at(1000), at(1090, 900'000'000), 90},
        {at(1090, 900'000'000), at(1000), -90},
        {at(1000, 500'000'000), at(1001, 400'000'000), 0},
        {at(1001, 400'000'000), at(1000, 500'000'000), 0},
        {at(1000, 100'000'000), at(1003, 100'000'000), 3},
        {at(1000, 900'000'000), at(1003, 100'000'000), 2},
        {at(1003, 100'000'000), at(1000, 900'000'000), -2},
        {at(0), at(-86'400 * 365), -86'400 * 365},
    };
    for (const auto& c : cases) EXPECT_EQ(whole_seconds_between(c.from, c.to), c.seconds);
}

Milestone milestone(std::string name, std::optional<double> met, std::optional<UtcDateTime> date) {
    Milestone m;
    m.name = std::move(name);
    m.met_seconds = met;
    m.date = date;
    // Fixed values the overlay must leave alone; the overlay test asserts them again afterwards.
    m.status = MilestoneStatus::Upcoming;
    m.horizons_approach_naif = 399;
    return m;
}

Mission mission(std::string id, UtcDateTime launch, std::vector<Milestone> milestones) {
    return testing::sample_mission(std::move(id)).launch(launch).milestones(std::move(milestones));
}

TEST(OverlayTest, ApproachTimesReplaceDateAndElapsedSecondsOfMatchingMilestonesOnly) {
    const UtcDateTime launch = at(1'000'000);
    std::vector<Mission> missions = {
        mission(
            "psyche", launch,
            {milestone("Mars Gravity Assist", 5.0, std::nullopt), milestone("Launch", 0.0, launch),
             milestone("Mars Gravity Assist", std::nullopt, at(7))}),
        mission("other", launch, {milestone("Mars Gravity Assist", 1.0, at(8))}),
        mission("early", launch, {milestone("Flyby", std::nullopt, std::nullopt)}),
    };
    const std::vector<Mission> stored = missions;
    // A key joins mission id and milestone name, so both like-named psyche milestones share one
    // entry. The "gone" entry matches no mission here.
    const ApproachMap approaches = {
        {"psyche::Mars Gravity Assist", {at(1'000'090, 900'000'000), 4.2e6}},
        {"early::Flyby", {at(999'909, 100'000'000), 1.0}},  // before launch
        {"gone::Flyby", {at(1), 1.0}},
    };
    overlay_approaches(missions, approaches);

    for (int i : {0, 2}) {
        const Milestone& m = missions[0].milestones[i];
        EXPECT_EQ(m.date, at(1'000'090, 900'000'000));
        // 1,000,090.9 less the launch at 1,000,000 is 90.9, cut to 90; it replaces both the old
        // 5.0 and the missing value.
        EXPECT_EQ(m.met_seconds, 90.0);
        EXPECT_EQ(m.status, MilestoneStatus::Upcoming);
        EXPECT_EQ(m.horizons_approach_naif, 399);
    }
    EXPECT_EQ(missions[0].milestones[1], stored[0].milestones[1]);
    EXPECT_EQ(missions[1], stored[1]);  // same milestone name, other mission
    EXPECT_EQ(missions[2].milestones[0].date, at(999'909, 100'000'000));
    EXPECT_EQ(missions[2].milestones[0].met_seconds, -90.0);
    EXPECT_EQ(approach_key("europa-clipper", "Earth Flyby"), "europa-clipper::Earth Flyby");
}

TEST(OverlayTest, EmptyMapLeavesTheListAsStored) {
    std::vector<Mission> missions = {mission("a", at(0), {milestone("M", 1.5, std::nullopt)})};
    const auto stored = missions;
    // The fractional 1.5 would show up any recomputing or cutting of seconds that have no entry.
    overlay_approaches(missions, {});
    EXPECT_EQ(missions, stored);
}

}  // namespace
}  // namespace vantorel
