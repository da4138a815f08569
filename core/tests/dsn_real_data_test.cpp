// The captured feeds parse, with the rows that the reading rules give (checked by hand).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsn/dsn_parser.hpp"
#include "support/dsn_summary.hpp"
#include "support/real_data.hpp"

namespace vantorel {
namespace {

using Lines = std::vector<std::string>;

// Ties one feed to what parsing it must give. The expected rows stand in feed order, with a
// station line ahead of the dishes that belong to it, so a dish filed under the wrong station
// shows up as a difference.
struct Capture {
    std::string file;
    // Feed time in milliseconds since 1970. It is empty for the feed without a timestamp, where
    // the parser falls back to the current time and no fixed value could be given.
    std::optional<int64_t> feed_ms;
    Lines expected;  // empty with check_all false: only the first lines are given
    bool check_all = true;
};

// The middle part of a row for a dish with no target, where a dash stands for a missing value. Put
// between the dish name and the angles, it gives rows such as DSS14, then these dashes, then az=0
// el=90.
const std::string kIdle = " target=- band=- up=- down=- power=- range=- rtlt=-";

// A dish gives one row per target and repeats its own angles in each: DSS53 appears four times in
// the first capture, with az=163 el=46 every time. A target without a counted signal keeps its
// row, with dashes for band, rates and power, as M20 shows.
TEST(DsnRealData, CapturesParseIntoTheExpectedRows) {
    const Capture captures[] = {
        {"dsn/dsn_minipulse_2023-09-06.xml",
         1'694'004'780'000,
         {"station gdscc Goldstone",
          "  DSS24 target=KPLO band=X up=- down=8500000 power=-470 range=- rtlt=- az=157 el=79",
          "  DSS25 target=LFL band=X up=- down=32050 power=-130 range=- rtlt=- az=84 el=22",
          "  DSS26 target=KPLO band=S up=- down=8192 power=-110 range=- rtlt=- az=156 el=79",
          "  DSS14 target=JNO band=X up=- down=200000 power=-130 range=- rtlt=- az=224 el=64",
          "station mdscc Madrid",
          "  DSS65 target=WIND band=S up=- down=6400 power=-130 range=- rtlt=- az=239 el=51",
          "  DSS53 target=M01O band=- up=- down=- power=- range=- rtlt=- az=163 el=46",
          "  DSS53 target=MVN band=X up=- down=11 power=-160 range=- rtlt=- az=163 el=46",
          "  DSS53 target=M20 band=- up=- down=- power=- range=- rtlt=- az=163 el=46",
          "  DSS53 target=MRO band=X up=- down=1000000 power=-120 range=- rtlt=- az=163 el=46",
          "  DSS54 target=SPP band=X up=- down=1042 power=-150 range=- rtlt=- az=199 el=50",
          "  DSS55 target=LUCY band=X up=- down=62500 power=-130 range=- rtlt=- az=170 el=49",
          "station cdscc Canberra"}},
        // Signals without an active attribute never count.
        {"dsn/dsn_minipulse_2022-12-07_oldformat.xml",
         1'670'419'133'000,
         {"station gdscc Goldstone",
          "  DSS24 target=JWST band=- up=- down=- power=- range=1653000 rtlt=11.03 az=265.6 "
          "el=29.25",
          "  DSS26 target=MRO band=- up=- down=- power=- range=82070000 rtlt=547.5 az=287.7 "
          "el=18.74",
          "station mdscc Madrid",
          "  DSS56 target=CHDR band=- up=- down=- power=- range=141700 rtlt=0.9455 az=103 "
          "el=80.19",
          "  DSS65 target=ACE band=- up=- down=- power=- range=1389000 rtlt=9.266 az=196.5 "
          "el=30.71",
          "  DSS53 target=LICI band=- up=- down=- power=- range=4099000 rtlt=27.34 az=124.5 "
          "el=53.41",
          "  DSS54 target=SOHO band=- up=- down=- power=- range=1331000 rtlt=8.882 az=219.7 "
          "el=22.84",
          "  DSS63 target=TEST band=- up=- down=- power=- range=- rtlt=- az=120 el=46.53",
          "station cdscc Canberra",
          "  DSS34 target=EM1 band=- up=- down=- power=- range=387000 rtlt=2.581 az=330.6 "
          "el=37.39",
          "  DSS35 target=MVN band=- up=- down=- power=- range=82070000 rtlt=547.5 az=10.27 "
          "el=28.97",
          "  DSS43 target=VGR2 band=- up=- down=- power=- range=1.984e+10 rtlt=132300 az=207 "
          "el=15.51",
          "  DSS36 target=KPLO band=- up=- down=- power=- range=440500 rtlt=2.939 az=7.205 "
          "el=26.82"}},
        {"dsn/dsn_minipulse_2023-10-31_maintenance_nodishes.xml",
         1'698'785'318'000,
         {"station gdscc Goldstone", "station mdscc Madrid", "station cdscc Canberra"}},
        {"dsn/dsn_cafec0c0_dsnWithMultipleTargets.xml",
         1'770'497'799'000,
         {"station gdscc Goldstone",
          "  DSS14 target=SOHO band=- up=- down=- power=- range=1640000 rtlt=10.9 az=0 el=90"}},
        {"dsn/dsn_cafec0c0_dsnWithoutDishes.xml",
         1'770'497'799'000,
         {"station gdscc Goldstone", "station mdscc Madrid", "station cdscc Canberra"}},
        {"dsn/dsn_cafec0c0_dsnWithoutFriendlyName.xml",
         1'770'497'799'000,
         {"station gdscc ", "  DSS14" + kIdle + " az=0 el=90"}},
        // Every dish comes before any station, so all rows are dropped at the end.
        {"dsn/dsn_cafec0c0_dsnWithoutStations.xml", 1'770'497'799'000, {}},
        {"dsn/dsn_cafec0c0_dsnWithoutTarget.xml",
         1'770'497'799'000,
         {"station gdscc Goldstone", "  DSS14" + kIdle + " az=0 el=90"}},
        {"dsn/dsn_cafec0c0_dsnWithoutTimestamp.xml",
         std::nullopt,
         {"station gdscc Goldstone", "  DSS14" + kIdle + " az=0 el=90"}},
    };
    int found = 0;
    for (const Capture& c : captures) {
        // An absent capture is passed over rather than failed, so the test still checks whichever
        // of the files are present.
        const std::optional<std::string> xml = testing::read_real_data(c.file);
        if (!xml) continue;
        ++found;
        // Taken ahead of the parse so that a fallback to the current time can't be earlier than
        // it. Read afterwards, it could be later than the parsed timestamp and the comparison
        // below would fail.
        const UtcDateTime before = UtcDateTime::now();
        Result<DsnStatus, DsnError> r = parse_dsn_xml(*xml);
        // A failed parse ends the whole test here, because the checks below dereference the result
        // and need a value in it.
        ASSERT_TRUE(r.ok()) << c.file << ": " << r.error().display();
        // Comparing the whole vectors checks order and number as well as text, so an extra,
        // missing or moved row fails too.
        EXPECT_EQ(testing::status_lines(*r), c.expected) << c.file;
        if (c.feed_ms) {
            // The captures hold whole seconds, so the division drops nothing: 1694004780000 ms
            // becomes 1694004780 s.
            EXPECT_EQ(r->timestamp, UtcDateTime::from_unix(*c.feed_ms / 1000)) << c.file;
        } else {
            // Only a lower bound can be checked here, since the clock moves on between the two
            // readings.
            EXPECT_GE(r->timestamp, before) << c.file;
        }
    }
    // The test is skipped only when not one capture was read. Without this, a run that checked
    // nothing would count as passed.
    if (found == 0) GTEST_SKIP() << "captured feeds not available";
}

}  // namespace
}  // namespace vantorel
