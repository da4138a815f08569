/*
 * Checks how a mission and the current time are turned into the centre, window and step of a
 * Horizons query, and how a milestone gets its time. Most mission types use a window around now,
 * while crewed lunar missions run from launch to an end taken from the end date, the milestones or
 * a default. milestone_time is tested separately because its failures decide which milestones
 * count towards that end. Many cases sit at the edges of double, of int64_t and of the calendar,
 * where a conversion or a sum could leave its range.
 */
#include "service/horizons_query.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/mission_builder.hpp"

namespace vantorel {
namespace {

// The date must be valid, since the result is dereferenced without a check.
UtcDateTime at(int64_t y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0,
               unsigned s = 0) {
    return *make_utc(y, mo, d, h, mi, s);
}

// Gives a milestone that carries only seconds from launch. Its counterpart below carries only a
// date, so a case shows plainly which source it tests.
Milestone with_met(double met) {
    Milestone m;
    m.name = "m";
    m.met_seconds = met;
    return m;
}

Milestone with_date(UtcDateTime date) {
    Milestone m;
    m.name = "d";
    m.date = date;
    return m;
}

// The launch in 2020 is a filler for the types whose window depends on now alone; the lunar cases
// replace it.
Mission of_type(MissionType type) {
    return testing::sample_mission("x").type(type).launch(at(2020, 1, 1));
}

// The window reaches equally far to both sides of now: 180 days for interstellar missions, 15 for
// Lagrange ones and 45 for the rest. From 1 January 2025, 45 days give 17 November and 15
// February.
TEST(HorizonsQueryFor, WindowAroundNowByMissionType) {
    const UtcDateTime now = at(2025, 1, 1);
    struct Case {
        MissionType type;
        UtcDateTime start, stop;
        const char* center;
        const char* step;
    };
    const Case cases[] = {
        {MissionType::Interstellar, at(2024, 7, 5), at(2025, 6, 30), "500@10", "7d"},
        {MissionType::Lagrange, at(2024, 12, 17), at(2025, 1, 16), "500@399", "1d"},
        {MissionType::PlanetaryOrbit, at(2024, 11, 17), at(2025, 2, 15), "500@10", "1d"},
        {MissionType::Flyby, at(2024, 11, 17), at(2025, 2, 15), "500@10", "1d"},
        {MissionType::Heliocentric, at(2024, 11, 17), at(2025, 2, 15), "500@10", "1d"},
        {MissionType::KuiperBelt, at(2024, 11, 17), at(2025, 2, 15), "500@10", "1d"},
    };
    for (const Case& c : cases) {
        Mission m = of_type(c.type);
        m.end_date = at(2021, 1, 1);  // read only for crewed lunar missions
        // A milestone years beyond the window must not stretch it for these types.
        m.milestones.push_back(with_date(at(2030, 1, 1)));
        EXPECT_EQ(horizons_query_for(m, now), (HorizonsQuery{c.center, c.start, c.stop, c.step}))
            << static_cast<int>(c.type);
    }
}

TEST(HorizonsQueryFor, WindowKeepsTheFractionOfNow) {
    const UtcDateTime now{at(2025, 1, 1).seconds, 250'000'000};
    const auto q = horizons_query_for(of_type(MissionType::Lagrange), now);
    ASSERT_TRUE(q);
    // 1296000 s are 15 days of 86400 s. Only whole seconds are shifted, so the quarter second
    // stays in both bounds.
    EXPECT_EQ(q->start, (UtcDateTime{now.seconds - 1'296'000, 250'000'000}));
    EXPECT_EQ(q->stop, (UtcDateTime{now.seconds + 1'296'000, 250'000'000}));
}

TEST(HorizonsQueryFor, CrewedLunarRunsFromLaunchToItsEnd) {
    const UtcDateTime launch = at(2026, 4, 1, 22, 35, 12);
    // Lies before the launch, which shows that the lunar window doesn't depend on the current
    // time.
    const UtcDateTime now = at(2025, 1, 1);
    struct Case {
        const char* what;
        std::optional<UtcDateTime> end_date;
        std::vector<Milestone> milestones;
        UtcDateTime stop;
    };
    // An end date settles the stop even if a milestone comes later. Without one, the latest usable
    // milestone does, and without any of those it is launch plus 864000 s, ten days. A negative
    // time may put the stop ahead of the start, and the query is still formed.
    const Case cases[] = {
        {"end date wins over milestones",
         at(2026, 4, 5),
         {with_date(at(2026, 4, 20))},
         at(2026, 4, 5)},
        {"latest of a met and a date",
         std::nullopt,
         {with_met(1000), with_date(at(2026, 4, 10, 22, 35, 12))},
         at(2026, 4, 10, 22, 35, 12)},
        {"met truncated toward zero",
         std::nullopt,
         {with_met(90.9)},
         UtcDateTime{launch.seconds + 90}},
        {"latest in any list order",
         std::nullopt,
         {with_met(433536), with_met(421200), with_met(200)},
         UtcDateTime{launch.seconds + 433536}},
        {"no milestone time: ten days",
         std::nullopt,
         {Milestone{}},
         UtcDateTime{launch.seconds + 864000}},
        {"no milestones: ten days", std::nullopt, {}, UtcDateTime{launch.seconds + 864000}},
        {"before launch runs backwards",
         std::nullopt,
         {with_met(-90.9)},
         UtcDateTime{launch.seconds - 90}},
        {"unrepresentable times take no part",
         std::nullopt,
         {with_met(std::numeric_limits<double>::quiet_NaN()),
          with_met(std::numeric_limits<double>::infinity()), with_met(1e300), with_met(1e15),
          with_met(-1e19), with_met(5000)},
         UtcDateTime{launch.seconds + 5000}},
    };
    for (const Case& c : cases) {
        Mission m = of_type(MissionType::CrewedLunar);
        m.launch_date = launch;
        m.end_date = c.end_date;
        m.milestones = c.milestones;
        EXPECT_EQ(horizons_query_for(m, now), (HorizonsQuery{"500@399", launch, c.stop, "10m"}))
            << c.what;
    }
}

TEST(HorizonsQueryFor, NoWindowWhenABoundCannotBeRepresented) {
    const UtcDateTime last = at(kMaxYear, 12, 31, 23, 59, 59);
    const UtcDateTime first = at(kMinYear, 1, 1);
    // Adding 180 days to the last second of the calendar, or taking 45 days from its first, leaves
    // the range, and then there is no query.
    EXPECT_FALSE(horizons_query_for(of_type(MissionType::Interstellar), last));
    EXPECT_FALSE(horizons_query_for(of_type(MissionType::Flyby), first));
    Mission lunar = of_type(MissionType::CrewedLunar);
    lunar.launch_date = last;
    // With no milestones the default of ten days applies, and it can't be added to a launch at the
    // very end of the calendar.
    EXPECT_FALSE(horizons_query_for(lunar, at(2025, 1, 1)));
    // A usable milestone replaces that default, so the same launch now gives a query whose stop is
    // one day before it.
    lunar.milestones.push_back(with_met(-86400));
    const auto q = horizons_query_for(lunar, at(2025, 1, 1));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->stop, (UtcDateTime{last.seconds - 86400}));
}

TEST(MilestoneTime, DateFirstThenLaunchPlusWholeSeconds) {
    // The half second shows that the fraction of the launch is kept while the fraction of the
    // milestone is cut off.
    const UtcDateTime launch{1'000'000, 500'000'000};
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> met;
        std::optional<UtcDateTime> date;
        // Separates two kinds of missing time: true with nothing expected means the milestone
        // states none, while false means it states one that can't be expressed.
        bool representable;
        std::optional<UtcDateTime> expected;
    };
    // A date wins even over a NaN. Seconds are cut toward zero, so -90.9 gives 999910 and -0.7 the
    // launch itself. 9.3e18 exceeds int64_t and has to be refused before the conversion, which
    // would be undefined; 1e13 would fit there but is outside the range accepted for a time.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, std::nullopt},
        {0.0, std::nullopt, true, launch},
        {90.9, std::nullopt, true, UtcDateTime{1'000'090, 500'000'000}},
        {-90.9, std::nullopt, true, UtcDateTime{999'910, 500'000'000}},
        {-0.7, std::nullopt, true, launch},
        {5e12, std::nullopt, true, UtcDateTime{5'000'001'000'000, 500'000'000}},
        {90.9, UtcDateTime{7}, true, UtcDateTime{7}},
        {std::numeric_limits<double>::quiet_NaN(), UtcDateTime{7}, true, UtcDateTime{7}},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt, false, std::nullopt},
        {inf, std::nullopt, false, std::nullopt},
        {-inf, std::nullopt, false, std::nullopt},
        {1e300, std::nullopt, false, std::nullopt},
        {9.3e18, std::nullopt, false, std::nullopt},
        {-9.3e18, std::nullopt, false, std::nullopt},
        {1e13, std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Milestone m;
        m.met_seconds = c.met;
        m.date = c.date;
        const auto t = milestone_time(launch, m);
        ASSERT_EQ(t.ok(), c.representable) << (c.met ? *c.met : -1);
        if (t.ok()) {
            EXPECT_EQ(*t, c.expected) << (c.met ? *c.met : -1);
        }
    }
}

// Here 9e18 fits int64_t by itself and only the sum with the launch would overflow, which is
// undefined for signed integers. The range of the sum must therefore be checked without first
// computing it.
TEST(MilestoneTime, LaunchNearTheLimitOfSecondsDoesNotOverflow) {
    Milestone m = with_met(9e18);
    EXPECT_FALSE(milestone_time(UtcDateTime{std::numeric_limits<int64_t>::max() - 10}, m).ok());
    m.met_seconds = -9e18;
    EXPECT_FALSE(milestone_time(UtcDateTime{std::numeric_limits<int64_t>::min() + 10}, m).ok());
}

}  // namespace
}  // namespace vantorel
