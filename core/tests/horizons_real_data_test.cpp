// The parser against replies captured from the real service (skipped when they are absent).
#include <gtest/gtest.h>

#include "horizons/vector_table_parser.hpp"
#include "support/real_data.hpp"

namespace vantorel {
namespace {

// Runs the parser without client or envelope on a table of positions and velocities. The table's
// time is midnight TDB on 25 January, which is 69.184 s earlier in UTC and so falls on the 24th.
TEST(HorizonsRealData, PositionAndVelocityTableGivesItsOnePoint) {
    const auto text =
        testing::read_real_data("horizons/horizons_mercury_bary_vt2_kms_2023_result.txt");
    if (!text) GTEST_SKIP() << "real data not available";
    auto points = parse_vector_table(*text, "mercury");
    ASSERT_TRUE(points.ok()) << points.error().display();
    ASSERT_EQ(points->size(), 1u);
    const TrajectoryPoint& p = points->front();
    EXPECT_EQ(p.mission_id, "mercury");
    EXPECT_EQ(p.timestamp, *make_utc(2023, 1, 24, 23, 58, 50, 816'000'000));
    // The literals repeat the digits of the table, so exact equality holds only if the parser
    // loses no precision.
    EXPECT_EQ(p.x, -6.045266445302831E+07);
    EXPECT_EQ(p.y, -1.175699805087866E+07);
    EXPECT_EQ(p.z, 4.493415946603902E+06);
    EXPECT_EQ(p.vx, -6.289921873965062E-01);
    EXPECT_EQ(p.vy, -4.570185694812506E+01);
    EXPECT_EQ(p.vz, -3.675523487391896E+00);
    // Speed is derived, not read: the root of the summed squares of the velocity is about 45.854,
    // so a tolerance is used.
    EXPECT_NEAR(p.speed_km_s, 45.85, 0.01);
}

// Other table types and error replies end in an error of the parser, never in points.
TEST(HorizonsRealData, OtherRepliesEndInTheirError) {
    // A table with an extra LT= line per point fails when that line is taken for the next date. In
    // the comma separated reply the date isn't cut at the comma, so the rest of the row ends up in
    // the date text.
    const struct {
        const char* file;
        std::string expected_start;
    } cases[] = {
        {"horizons_earth_vt3_kms_2024_text.txt",
         "Failed to parse Horizons response: No 'A.D.' in date line:  LT="},
        {"horizons_jupiter_vt3_block_only.txt",
         "Failed to parse Horizons response: Missing $$SOE marker"},
        {"horizons_openspace_vectorFileTest.hrz",
         "Failed to parse Horizons response: Missing label 'X ' in: "},
        {"horizons_openspace_timerange_time.hrz",
         "Failed to parse Horizons response: Missing label 'X ' in: "},
        {"horizons_apophis_elements_2024_text.txt",
         "Failed to parse Horizons response: Missing label 'X ' in: "},
        {"astroquery_ceres_vectors_range.txt",
         "Failed to parse Horizons response: Date parse error '2022-Jun-10 00:00:00.0000, "},
        {"astroquery_tlist_error.txt", "Failed to parse Horizons response: Missing $$SOE marker"},
        {"horizons_openspace_parse_multiple_targets.hrz",
         "Failed to parse Horizons response: Missing $$SOE marker"},
    };
    for (const auto& c : cases) {
        const auto text = testing::read_real_data(std::string("horizons/") + c.file);
        // One absent file skips the test at once and leaves the remaining cases unchecked,
        // although those before it have already run.
        if (!text) GTEST_SKIP() << "real data not available";
        auto points = parse_vector_table(*text, "x");
        ASSERT_FALSE(points.ok()) << c.file;
        // The messages go on to quote the reply, so only their start is compared. A message
        // shorter than expected simply compares unequal.
        EXPECT_EQ(points.error().display().substr(0, c.expected_start.size()), c.expected_start)
            << c.file << ": " << points.error().display();
    }
}

}  // namespace
}  // namespace vantorel
