/*
 * Checks how the text of a Horizons vector table becomes trajectory points, first as a whole and
 * then step by step. The whole-table tests wrap sample lines in start and end markers and compare
 * either the points or the exact error text. The later tests take the steps alone: splitting into
 * lines, reading a labelled number, reading a date, and deriving accelerations from points already
 * parsed. Times in the tables are TDB and points hold UTC, 69.184 s earlier in these tests, so the
 * last test covers that shift and the time formats.
 */
#include "horizons/vector_table_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "horizons/horizons_time.hpp"
#include "support/log_capture.hpp"

namespace vantorel {
namespace {

// The parser takes three lines to a sample: date, position, velocity. The second velocity, 0, 6
// and 8, is chosen for its exact speed of 10.
constexpr std::string_view kDate1 = "2460310.500000000 = A.D. 2024-Jan-01 00:00:00.0000 TDB ";
constexpr std::string_view kPos1 = " X =-2.6E+07 Y = 1.3E+08 Z = 5.6E+07";
constexpr std::string_view kVel1 = " VX=-3.0E+01 VY= 4.0E+00 VZ= 1.2E+01";
constexpr std::string_view kDate2 = "2460311.500000000 = A.D. 2024-Jan-02 00:00:00.0000 TDB ";
constexpr std::string_view kPos2 = " X = 1.0E+00 Y = 2.0E+00 Z = 3.0E+00";
constexpr std::string_view kVel2 = " VX= 0.0E+00 VY= 6.0E+00 VZ= 8.0E+00";

// The eol argument ends the sample lines only; the header, the marker lines and the trailer keep a
// plain newline.
std::string table(std::initializer_list<std::string_view> lines, std::string_view eol = "\n") {
    std::string out = "header\n$$SOE\n";
    for (const auto l : lines) {
        out += l;
        out += eol;
    }
    return out + "$$EOE\ntrailer\n";
}

UtcDateTime utc(int64_t y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s,
                uint32_t ns = 0) {
    return *make_utc(y, mo, d, h, mi, s, ns);
}

// Folds both outcomes into one string, so a case can expect either an error text or a count such
// as "points: 1".
std::string error_display(const Result<std::vector<TrajectoryPoint>, HorizonsError>& r) {
    return r.ok() ? "points: " + std::to_string(r->size()) : r.error().display();
}

TEST(ParseVectorTable, ReadsTwoSamples) {
    testing::LogCapture logs;
    auto points = parse_vector_table(table({kDate1, kPos1, kVel1, kDate2, kPos2, kVel2}), "m1");
    ASSERT_TRUE(points.ok()) << points.error().display();
    ASSERT_EQ(points->size(), 2u);
    const TrajectoryPoint& p = (*points)[0];
    EXPECT_EQ(p.mission_id, "m1");
    // Midnight TDB less 69.184 s falls on the evening before, at 23:58:50.816 UTC.
    EXPECT_EQ(p.timestamp, utc(2023, 12, 31, 23, 58, 50, 816'000'000));
    EXPECT_EQ(p.x, -2.6e7);
    EXPECT_EQ(p.y, 1.3e8);
    EXPECT_EQ(p.z, 5.6e7);
    EXPECT_EQ(p.vx, -30.0);
    EXPECT_EQ(p.vy, 4.0);
    EXPECT_EQ(p.vz, 12.0);
    EXPECT_EQ(p.speed_km_s, std::sqrt(900.0 + 16.0 + 144.0));
    // The table holds no such distances, and accelerations come from compute_accelerations, so the
    // parser leaves these fields at their defaults.
    EXPECT_EQ(p.distance_earth_km, 0.0);
    EXPECT_FALSE(p.distance_target_km);
    EXPECT_FALSE(p.acceleration_km_s2);
    EXPECT_EQ((*points)[1].speed_km_s, 10.0);
    EXPECT_EQ(logs.messages(log::kHorizonsTarget),
              std::vector<std::string>{"Parsed 2 trajectory points for m1"});
}

// Layout variations that must give exactly the two points of the plain table.
TEST(ParseVectorTable, LayoutVariationsChangeNothing) {
    const auto plain = parse_vector_table(table({kDate1, kPos1, kVel1, kDate2, kPos2, kVel2}), "m");
    ASSERT_TRUE(plain.ok());
    // The separator lines also hold a no-break space, an ideographic space, a vertical tab and a
    // form feed. If one of them did not count as blank, it would take the place of a date,
    // position or velocity line and shift the groups of three.
    const std::string blanks = "header\n$$SOE\n\n   \n" + std::string(kDate1) + "\n\t\n" +
                               std::string(kPos1) + "\n\xC2\xA0\xE3\x80\x80\n" +
                               std::string(kVel1) + "\n\v\f\n" + std::string(kDate2) + "\n" +
                               std::string(kPos2) + "\n" + std::string(kVel2) + "\n \n$$EOE\n";
    // Seven lines make two samples and one line left over, which is dropped without an error. In
    // the last case the text right after $$SOE is already the first date line, and the last
    // velocity line ends where $$EOE begins.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"CRLF", table({kDate1, kPos1, kVel1, kDate2, kPos2, kVel2}, "\r\n")},
        {"blank and white-space lines", blanks},
        {"seventh line left over", table({kDate1, kPos1, kVel1, kDate2, kPos2, kVel2, kDate1})},
        {"markers inside lines, no trailing newline",
         "x $$SOE" + std::string(kDate1) + "\n" + std::string(kPos1) + "\n" + std::string(kVel1) +
             "\n" + std::string(kDate2) + "\n" + std::string(kPos2) + "\n" + std::string(kVel2) +
             "$$EOE"},
    };
    for (const auto& c : cases) {
        auto points = parse_vector_table(c.text, "m");
        ASSERT_TRUE(points.ok()) << c.name << ": " << points.error().display();
        EXPECT_EQ(*points, *plain) << c.name;
    }
}

TEST(ParseVectorTable, ErrorsAndEdgeLayouts) {
    const std::string no_ad = "2460310.5 = 2024-Jan-01 00:00:00.0000 TDB";
    // The order of checks decides the error. Keyword lines are looked for only when $$SOE is
    // missing; once it is there, a missing $$EOE is reported even with INPUT ERROR in the text.
    // Within the block each group of three lines is read by position, so a fourth line such as LT=
    // is taken for the next date and fails on 'A.D.'. Five lines give one sample, and the two left
    // over are not an error.
    const struct {
        const char* name;
        std::string text;
        std::string expected;  // display text, or "points: N"
    } cases[] = {
        {"empty block", "$$SOE\n$$EOE", "points: 0"},
        {"one sample, two lines left", table({kDate1, kPos1, kVel1, kDate2, kPos2}), "points: 1"},
        {"EOE before SOE", "$$EOE\n" + table({kDate1, kPos1, kVel1}),
         "Failed to parse Horizons response: $$EOE marker comes before $$SOE marker"},
        {"no markers, keyword line", "line one\nline two\n  INPUT ERROR: bad value  \r\nmore",
         "Horizons API returned an error: INPUT ERROR: bad value"},
        {"first keyword line wins", "x\nCannot find central body\nNo ephemeris for target",
         "Horizons API returned an error: Cannot find central body"},
        {"keyword on an unterminated last line", "x\n\tNo ephemeris for target \"1\" prior to",
         "Horizons API returned an error: No ephemeris for target \"1\" prior to"},
        {"no markers, no keyword", "nothing here\n",
         "Failed to parse Horizons response: Missing $$SOE marker"},
        {"SOE and keyword, no EOE", "$$SOE\nINPUT ERROR\n",
         "Failed to parse Horizons response: Missing $$EOE marker"},
        {"date line without A.D.", table({no_ad, kPos1, kVel1}),
         "Failed to parse Horizons response: No 'A.D.' in date line: " + no_ad},
        {"date ending in TD",
         table({"2460310.5 = A.D. 2024-Jan-01 00:00:00.0000 TD", kPos1, kVel1}),
         "Failed to parse Horizons response: Date parse error '2024-Jan-01 00:00:00.0000 TD': "
         "trailing input"},
        {"date that does not exist",
         table({"2460310.5 = A.D. 2023-Feb-29 00:00:00.0000 TDB", kPos1, kVel1}),
         "Failed to parse Horizons response: Date parse error '2023-Feb-29 00:00:00.0000': no "
         "such date"},
        {"missing Z", table({kDate1, " X = 1.0 Y = 2.0", kVel1}),
         "Failed to parse Horizons response: Missing label 'Z ' in:  X = 1.0 Y = 2.0"},
        {"bad velocity", table({kDate1, kPos1, " VX= 1.0 VY= 1e VZ= 2.0"}),
         "Failed to parse Horizons response: Float parse error '1e': invalid float literal"},
        // Tables of other kinds than positions and velocities with labels.
        {"light time and range lines after each sample",
         table({kDate1, kPos1, kVel1, " LT= 4.3E+02 RG= 1.3E+08 RR=-2.1E+01", kDate2, kPos2, kVel2,
                " LT= 4.4E+02 RG= 1.3E+08 RR=-2.0E+01"}),
         "Failed to parse Horizons response: No 'A.D.' in date line:  LT= 4.3E+02 RG= 1.3E+08 "
         "RR=-2.1E+01"},
        {"positions without labels",
         table({kDate1, "  -2.6E+07  1.3E+08  5.6E+07", kDate2, "   1.0E+00  2.0E+00  3.0E+00"}),
         "Failed to parse Horizons response: Missing label 'X ' in:   -2.6E+07  1.3E+08  5.6E+07"},
        {"orbital elements",
         table({kDate1, " EC= 1.9E-01 QR= 7.5E-01 IN= 3.3E+00", " OM= 2.0E+02 W = 1.2E+02",
                " N = 1.1E+00 MA= 3.0E+02 TA= 2.9E+02"}),
         "Failed to parse Horizons response: Missing label 'X ' in:  EC= 1.9E-01 QR= 7.5E-01 IN= "
         "3.3E+00"},
        {"comma-separated rows",
         table({"2460310.500000000, A.D. 2024-Jan-01 00:00:00.0000, -2.6E+07, 1.3E+08,",
                "2460311.500000000, A.D. 2024-Jan-02 00:00:00.0000, 1.0E+00, 2.0E+00,",
                "2460312.500000000, A.D. 2024-Jan-03 00:00:00.0000, 4.0E+00, 5.0E+00,"}),
         "Failed to parse Horizons response: Date parse error '2024-Jan-01 00:00:00.0000, "
         "-2.6E+07, 1.3E+08,': trailing input"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_display(parse_vector_table(c.text, "m")), c.expected) << c.name;
    }
}

TEST(ParseVectorTable, DateAtTheEdgeOfTheRangeIsAnError) {
    // Going back 69.184 s from the first instant of this year leads into the year before. The
    // failure must come back as a parse error; its text is not fixed here.
    auto points =
        parse_vector_table(table({"x = A.D. -262143-Jan-01 00:00:00.0000 TDB", kPos1, kVel1}), "m");
    ASSERT_FALSE(points.ok());
    EXPECT_TRUE(points.error().kind == HorizonsError::Kind::Parse);
}

TEST(VectorTableLines, KeepsNonBlankLinesUntrimmed) {
    // The carriage return goes only as part of a line ending, so " a " loses it while "b\rc" stays
    // one line. Other white space inside a kept line survives, and the last line needs no newline.
    const auto lines = vector_table_lines("\n a \r\n\r\n\t\nb\rc\n  d");
    EXPECT_EQ(lines, (std::vector<std::string_view>{" a ", "b\rc", "  d"}));
    EXPECT_TRUE(vector_table_lines("").empty());
    EXPECT_TRUE(vector_table_lines("\n\r\n \xE2\x80\xA8\n").empty());
}

TEST(ParseLabeledValue, ReadsTheNumberAfterTheLabel) {
    const std::string_view pos = " X =-2.6E+07 Y = 1.3E+08 Z = 5.6E+07";
    // The space in "X " keeps the label from matching inside "VX=". The equals sign is optional,
    // and Unicode spaces both precede and end a number. Overflow and underflow are no errors:
    // 1e999 gives infinity and -1e-999 gives zero. The digit 1 is written \x31 because a hex
    // escape would otherwise take it in as one of its own digits.
    const struct {
        std::string_view line, label;
        double value;
    } good[] = {
        {pos, "X ", -2.6e7},
        {pos, "Y ", 1.3e8},
        {pos, "Z ", 5.6e7},
        {" X 12.5", "X ", 12.5},
        {" X =+1.5E+02", "X ", 150.0},
        {" X =1. Y =.5", "X ", 1.0},
        {" X =1. Y =.5", "Y ", 0.5},
        {" X = 7e-3\t", "X ", 0.007},
        {" X =-7.318402716553094E+07 Y =", "X ", -7.318402716553094E+07},
        {" VZ=-2.864150937115826E-01", "VZ", -2.864150937115826E-01},
        {" X =\xC2\xA0\x31.5\xE2\x80\x83Y", "X ", 1.5},
        {" VX= 1.0 X = 2.0", "VX", 1.0},
        {" X = -inf", "X ", -INFINITY},
        {" X = Infinity", "X ", INFINITY},
        {" X = 1e999", "X ", INFINITY},
        {" X = -1e-999", "X ", -0.0},
    };
    for (const auto& c : good) {
        auto v = parse_labeled_value(c.line, c.label);
        ASSERT_TRUE(v.ok()) << c.line << ": " << v.error().display();
        EXPECT_EQ(*v, c.value) << c.line;
    }
    // NaN is unequal to itself, so these cases cannot stand in the table above, which compares
    // values.
    for (const std::string_view nan : {" X = nan", " X = NaN", " X = -NAN"}) {
        auto v = parse_labeled_value(nan, "X ");
        ASSERT_TRUE(v.ok()) << nan;
        EXPECT_TRUE(std::isnan(*v)) << nan;
    }
}

TEST(ParseLabeledValue, Errors) {
    // The number is everything up to the next white space and must be valid as a whole, so
    // "1.5E+07Y" and "1,5" fail instead of giving their leading part. The rules are narrower than
    // strtod's, which accepts "0x10" and "nan(1)".
    const struct {
        std::string_view line, label, expected;
    } bad[] = {
        {" VX=-6.2E-01 VY= 1.0", "X ", "Missing label 'X ' in:  VX=-6.2E-01 VY= 1.0"},
        {" X =  ", "X ", "No value after 'X =' in:  X =  "},
        {" X =1e", "X ", "Float parse error '1e': invalid float literal"},
        {" X =1e+", "X ", "Float parse error '1e+': invalid float literal"},
        {" X =.", "X ", "Float parse error '.': invalid float literal"},
        {" X =+-1", "X ", "Float parse error '+-1': invalid float literal"},
        {" X =0x10", "X ", "Float parse error '0x10': invalid float literal"},
        {" X =nan(1)", "X ", "Float parse error 'nan(1)': invalid float literal"},
        {" X =1,5", "X ", "Float parse error '1,5': invalid float literal"},
        {" X =1.5E+07Y", "X ", "Float parse error '1.5E+07Y': invalid float literal"},
    };
    for (const auto& c : bad) {
        auto v = parse_labeled_value(c.line, c.label);
        ASSERT_FALSE(v.ok()) << c.line;
        EXPECT_TRUE(v.error().kind == HorizonsError::Kind::Parse);
        EXPECT_EQ(v.error().display(),
                  "Failed to parse Horizons response: " + std::string(c.expected));
    }
}

TEST(ParseDateAfter, ReadsTheDateThatEndsTheText) {
    const std::string_view prior = "prior to A.D. ";
    // The date must end the text: white space and even a repeated TDB may follow it, but ", use
    // later date" or a bare TD gives no value. The result is UTC, so 00:01:09.184 becomes
    // midnight.
    const struct {
        std::string_view text;
        std::optional<UtcDateTime> expected;
    } cases[] = {
        {"No ephemeris for target \"X\" prior to A.D. 2020-JAN-01 00:00:00.0000 TDB",
         utc(2019, 12, 31, 23, 58, 50, 816'000'000)},
        {"prior to A.D. 2020-Jan-01 00:01:09.184TDBTDB \n", utc(2020, 1, 1, 0, 0, 0)},
        {"prior to A.D. 2020-Jan-01 00:00:00.0000 TDB, use later date", std::nullopt},
        {"prior to A.D. 2020-Jan-01 00:00:00.0000 TD", std::nullopt},
        {"prior to A.D.2020-Jan-01 00:00:00", std::nullopt},
        {"after A.D. 2020-Jan-01 00:00:00", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_date_after(c.text, prior), c.expected) << c.text;
}

TEST(ParseCalendarDate, FollowsThePattern) {
    // Values are taken as written, with no shift to UTC. Month names match in any case, and digits
    // after the ninth decimal are cut, so .1234567899 gives 123456789 ns. An hour of 24 is out of
    // range on its own, while February 29 fails only once the year is known.
    const struct {
        std::string_view text;
        std::optional<UtcDateTime> value;
        std::string_view error;
    } cases[] = {
        {"2024-JAN-01 12:30:45", utc(2024, 1, 1, 12, 30, 45), ""},
        {"2024-feb-29 00:00:00.5", utc(2024, 2, 29, 0, 0, 0, 500'000'000), ""},
        {"2024-Dec-31 23:59:59.1234567899", utc(2024, 12, 31, 23, 59, 59, 123'456'789), ""},
        {"+12024-Mar-01 00:00:00", utc(12024, 3, 1, 0, 0, 0), ""},
        {"-0044-Mar-15 00:00:00", utc(-44, 3, 15, 0, 0, 0), ""},
        {"2023-Feb-29 00:00:00", std::nullopt, "no such date"},
        {"2024-Jan-01 24:00:00", std::nullopt, "input is out of range"},
        {"2024-Jan-01 00:00:60", std::nullopt, "input is out of range"},
        {"2024-Jan-1 00:00:00", std::nullopt, "input contains invalid characters"},
        {"2024-Jnu-01 00:00:00", std::nullopt, "input contains invalid characters"},
        {"2024-Jan-01 00:00:00.", std::nullopt, "premature end of input"},
        {"2024-Jan-01 00:00", std::nullopt, "premature end of input"},
        {"2024-Jan-01  00:00:00", std::nullopt, "input contains invalid characters"},
        {"2024-Jan-01 00:00:00 ", std::nullopt, "trailing input"},
        {"", std::nullopt, "premature end of input"},
    };
    for (const auto& c : cases) {
        auto t = parse_calendar_date(c.text);
        if (c.value) {
            ASSERT_TRUE(t.ok()) << c.text << ": " << t.error();
            EXPECT_EQ(*t, *c.value) << c.text;
        } else {
            ASSERT_FALSE(t.ok()) << c.text;
            EXPECT_EQ(t.error(), c.error) << c.text;
        }
    }
}

TrajectoryPoint at(UtcDateTime t, double speed) {
    TrajectoryPoint p;
    p.timestamp = t;
    p.speed_km_s = speed;
    return p;
}

TEST(ComputeAccelerations, UsesWholeSecondsToThePreviousPoint) {
    const UtcDateTime t0 = utc(2024, 1, 1, 0, 0, 0, 600'000'000);
    // The nanoseconds given here replace those of t0 instead of adding to them: later(60,
    // 900'000'000) is 60.3 s after t0, not 60.9 s.
    auto later = [&](int64_t s, uint32_t ns) { return UtcDateTime{t0.seconds + s, ns}; };
    // Each point is measured against the one before it, even when that one got no acceleration.
    // The sixth point is 60.5 s after the fifth and so divides by 60; the seventh is 59.5 s later
    // and divides by 59. A whole-second difference of zero or less leaves the field empty, which
    // also avoids a division by zero.
    std::vector<TrajectoryPoint> points = {
        at(t0, 10.0),
        at(later(60, 600'000'000), 10.5),  // 60 s
        at(later(60, 900'000'000), 11.0),  // 0.3 s: truncates to 0
        at(later(60, 900'000'000), 12.0),  // equal
        at(later(0, 0), 13.0),             // earlier
        at(later(60, 500'000'000), 13.5),  // 60.5 s
        at(later(120, 0), 14.1),           // 59.5 s
    };
    compute_accelerations(points);
    EXPECT_FALSE(points[0].acceleration_km_s2);
    EXPECT_EQ(points[1].acceleration_km_s2, 0.5 / 60);
    EXPECT_FALSE(points[2].acceleration_km_s2);
    EXPECT_FALSE(points[3].acceleration_km_s2);
    EXPECT_FALSE(points[4].acceleration_km_s2);
    EXPECT_EQ(points[5].acceleration_km_s2, 0.5 / 60);
    EXPECT_EQ(points[6].acceleration_km_s2, (14.1 - 13.5) / 59);
    std::vector<TrajectoryPoint> none;
    compute_accelerations(none);
}

TEST(HorizonsTime, FormatsAndShifts) {
    // 23:59:59.900 plus 69.184 s is 00:01:09.084 on the next day; the fraction is cut, not
    // rounded.
    const auto start = utc_to_tdb(utc(2024, 6, 30, 23, 59, 59, 900'000'000));
    ASSERT_TRUE(start);
    EXPECT_EQ(format_quoted_seconds(*start), "'2024-07-01 00:01:09'");
    EXPECT_EQ(format_quoted_seconds(*utc_to_tdb(utc(2024, 1, 1, 0, 0, 0))),
              "'2024-01-01 00:01:09'");
    EXPECT_EQ(format_quoted_seconds(utc(12345, 1, 2, 3, 4, 5)), "'+12345-01-02 03:04:05'");
    EXPECT_EQ(format_quoted_seconds(utc(-5, 1, 2, 3, 4, 5)), "'-0005-01-02 03:04:05'");
    // The fraction is printed with three, six or nine digits, the fewest that hold it, and is left
    // out when it is zero.
    EXPECT_EQ(format_utc_instant(utc(2019, 12, 31, 23, 58, 51, 816'000'000)),
              "2019-12-31 23:58:51.816 UTC");
    EXPECT_EQ(format_utc_instant(utc(2024, 1, 31, 23, 59, 59)), "2024-01-31 23:59:59 UTC");
    EXPECT_EQ(format_utc_instant(utc(2024, 1, 31, 0, 0, 0, 1'000)),
              "2024-01-31 00:00:00.000001 UTC");
    EXPECT_EQ(format_utc_instant(utc(2024, 1, 31, 0, 0, 0, 1)),
              "2024-01-31 00:00:00.000000001 UTC");
    // Nanoseconds of 1'000'000'000 and more stand for a leap second, so 59 s and 1.25 s print as
    // 60.250.
    EXPECT_EQ(format_utc_instant(utc(2016, 12, 31, 23, 59, 59, 1'250'000'000)),
              "2016-12-31 23:59:60.250 UTC");
    EXPECT_EQ(tdb_to_utc(utc(2024, 1, 1, 0, 0, 0)), utc(2023, 12, 31, 23, 58, 50, 816'000'000));
    // The shift of 69.184 s would pass the end of the last year here and the start of the first
    // year below, and both give no value.
    EXPECT_FALSE(utc_to_tdb(utc(kMaxYear, 12, 31, 23, 59, 0)));
    EXPECT_FALSE(tdb_to_utc(utc(kMinYear, 1, 1, 0, 0, 30)));
    // 1.5 s after 23:59:59 is 00:00:00.5, and the added second makes it 00:00:01.5, with the
    // nanoseconds back below one second.
    EXPECT_EQ(shift_nanos(utc(2016, 12, 31, 23, 59, 59, 1'500'000'000), 1'000'000'000),
              utc(2017, 1, 1, 0, 0, 1, 500'000'000));
}

}  // namespace
}  // namespace vantorel
