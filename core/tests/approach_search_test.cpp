/*
 * Checks how the closest sample of a track is chosen, how its distance is computed and how both
 * end up in a line of text. Tables pair inputs with exact results, and the cases sit where rules
 * meet: ties, halves, broken samples and fractions of a second.
 */
#include "service/approach_search.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vantorel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TrajectoryPoint at(double x, double y, double z) {
    TrajectoryPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

TEST(NearestPoint, SmallestSquaredNormFirstAmongEqualsBrokenSamplesPassedOver) {
    struct Case {
        const char* what;
        std::vector<TrajectoryPoint> points;
        std::optional<std::size_t> expected;
    };
    // In the third row the squares are 25, 24.01 and 14, so index 2 wins. In the last row both
    // squares overflow to infinity and tie, so the first stays: a sample is rejected for a
    // coordinate that is not finite, not for its square.
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"one", {at(5, 5, 5)}, 0},
        {"strictly smaller later", {at(3, 4, 0), at(0, 0, -4.9), at(1, 2, 3)}, 2},
        {"equal keeps the first", {at(9, 9, 9), at(3, 4, 0), at(0, -5, 0), at(4, 0, 3)}, 1},
        {"NaN first is passed over", {at(kNaN, 0, 0), at(100, 0, 0), at(50, 0, 0)}, 2},
        {"NaN later is passed over", {at(100, 0, 0), at(0, kNaN, 0), at(0, 0, 200)}, 0},
        {"infinite coordinate passed over", {at(-kInf, 0, 0), at(7, 0, 0)}, 1},
        {"only broken samples", {at(kNaN, 1, 1), at(1, kInf, 1)}, std::nullopt},
        {"overflowing square still a candidate", {at(1e200, 0, 0), at(1e300, 0, 0)}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(nearest_point(c.points), c.expected) << c.what;
}

TEST(DistanceFromCenter, IsTheEuclideanNorm) {
    // 9 + 16 + 144 is 169, whose root is exactly 13, so the comparison needs no tolerance.
    EXPECT_EQ(distance_from_center(at(3, -4, 12)), 13.0);
    EXPECT_EQ(distance_from_center(at(0, 0, 0)), 0.0);
}

TEST(WholeKmText, NearestWholeNumberWithHalvesToEven) {
    struct Case {
        double km;
        const char* text;
    };
    // The .5 inputs are exact in binary and therefore real ties: 384400.5 goes down to the even
    // 384400, 384401.5 up to 384402. 1e20 does not fit a 64-bit integer, yet all its digits are
    // expected.
    const Case cases[] = {
        {384400.5, "384400"},
        {384400.6, "384401"},
        {384401.5, "384402"},
        {384400.4999, "384400"},
        {0.5, "0"},
        {1.5, "2"},
        {0.0, "0"},
        {2.5, "2"},
        {12345678.25, "12345678"},
        {1e20, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(whole_km_text(c.km), c.text) << c.km;
}

TEST(ClosestApproachLine, TimeWithTheFewestFractionDigitsThatShowIt) {
    const UtcDateTime base = *make_utc(2024, 4, 1, 9, 15, 0);
    struct Case {
        uint32_t nanos;
        const char* time;
    };
    // Fractions come in groups of three digits: 120'000 ns needs six and keeps its last zero,
    // while a single nanosecond needs nine.
    const Case cases[] = {
        {0, "2024-04-01 09:15:00"},
        {500'000'000, "2024-04-01 09:15:00.500"},
        {1'000, "2024-04-01 09:15:00.000001"},
        {1, "2024-04-01 09:15:00.000000001"},
        {123'456'789, "2024-04-01 09:15:00.123456789"},
        {120'000, "2024-04-01 09:15:00.000120"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(closest_approach_line(UtcDateTime{base.seconds, c.nanos}, 384400.5, 301),
                  std::string("  Closest approach: ") + c.time + " UTC (384400 km from NAIF 301)");
    }
    EXPECT_EQ(closest_approach_line(base, 6778.9, -5),
              "  Closest approach: 2024-04-01 09:15:00 UTC (6779 km from NAIF -5)");
}

}  // namespace
}  // namespace vantorel
