/*
 * Checks the conversions between calendar dates, day numbers counted from 1970-01-01 and Unix
 * seconds, and the copying of mission lists. The date cases concentrate on the places where
 * rounding, leap days or 64-bit limits matter.
 */
#include "common/datetime.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "missions/mission.hpp"
#include "support/mission_builder.hpp"

namespace vantorel {
namespace {

TEST(CivilDays, RoundTripsAcrossTheWholeYearRange) {
    // The outer values are 0000-01-01 and 9999-12-31, and 11016 and 19782 are the leap days
    // 2000-02-29 and 2024-02-29.
    for (int64_t days : {-719528LL, -1LL, 0LL, 1LL, 11016LL, 19782LL, 2932896LL}) {
        const CivilDate d = civil_from_days(days);
        EXPECT_EQ(days_from_civil(d.year, d.month, d.day), days);
    }
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(days_from_civil(0, 1, 1), -719528);
    EXPECT_EQ((civil_from_days(days_from_civil(9999, 12, 31))), (CivilDate{9999, 12, 31}));
}

TEST(MakeUtc, RejectsDatesThatDoNotExist) {
    EXPECT_FALSE(make_utc(2023, 2, 29, 0, 0, 0));
    EXPECT_TRUE(make_utc(2024, 2, 29, 0, 0, 0));
    EXPECT_FALSE(make_utc(2024, 4, 31, 0, 0, 0));
    const auto t = make_utc(2024, 3, 1, 12, 0, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->seconds, 1709294400);
    EXPECT_EQ(t->second_of_day(), 43200u);
    EXPECT_EQ(make_utc(1969, 12, 31, 23, 59, 59)->second_of_day(), 86399u);
}

TEST(UtcDateTimeDays, FloorDivisionHoldsOverTheWholeSecondsRange) {
    struct Case {
        int64_t seconds;
        int64_t days;
        uint32_t second_of_day;
    };
    // Days round down, so -86401 is day -2 at second 86399. The day holding INT64_MIN starts below
    // INT64_MIN, so multiplying its day number by 86400 would overflow.
    const Case cases[] = {
        {0, 0, 0},
        {86399, 0, 86399},
        {-1, -1, 86399},
        {-86400, -1, 0},
        {-86401, -2, 86399},
        {INT64_MAX, 106751991167300, 55807},
        {INT64_MIN, -106751991167301, 30592},
        {INT64_MIN + 86399, -106751991167300, 30591},
    };
    for (const Case& c : cases) {
        const UtcDateTime t = UtcDateTime::from_unix(c.seconds);
        EXPECT_EQ(t.days_since_epoch(), c.days) << c.seconds;
        EXPECT_EQ(t.second_of_day(), c.second_of_day) << c.seconds;
    }
    EXPECT_EQ(UtcDateTime::from_unix(INT64_MIN).date(), (CivilDate{-292277022657, 1, 27}));
}

TEST(CloneMissions, CopiesAreIndependentAndKeepOptionalState) {
    const Mission m = testing::sample_mission("a").info_url("").milestones({Milestone{
        "Launch", "", std::nullopt, std::nullopt, MilestoneStatus::Completed, true, std::nullopt}});
    const std::vector<Mission> source{m, m};
    std::vector<Mission> copy = clone_missions(source);
    ASSERT_EQ(copy, source);
    EXPECT_TRUE(copy[0].info_url.has_value());
    EXPECT_FALSE(copy[0].image_url.has_value());
    // The source milestone has no date, so one appearing there would mean that the copy shares its
    // milestones.
    copy[0].milestones[0].date = UtcDateTime::from_unix(5);
    EXPECT_FALSE(source[0].milestones[0].date.has_value());
    EXPECT_TRUE(clone_missions({}).empty());
}

}  // namespace
}  // namespace vantorel
