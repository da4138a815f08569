/*
 * Checks how feed text becomes a status: rows per dish and target, signal pairing, number reading,
 * station names, the feed time, reader errors and the size limit. Tests call parse_dsn_xml
 * directly or through parse_ok, which also checks the timestamps. Table-driven tests turn the
 * status into text lines with status_lines, one per station followed by one per row, so a single
 * comparison covers content and order. In those lines a dash stands for a value that is absent.
 * The last test checks collect_attributes on a single reader event.
 */
#include "dsn/dsn_parser.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dsn/status_size.hpp"
#include "large_inputs.hpp"
#include "support/dsn_summary.hpp"

namespace vantorel {
namespace {

using testing::status_lines;
using Lines = std::vector<std::string>;

// Parses and checks that the status and every row carry a time between the call's start and end
// (the time of the parse), unless the feed time is expected.
DsnStatus parse_ok(std::string_view xml, bool feed_time = false) {
    // The two clock readings enclose the parse, so a time taken during it must lie between them,
    // ends included.
    const UtcDateTime before = UtcDateTime::now();
    Result<DsnStatus, DsnError> r = parse_dsn_xml(xml);
    const UtcDateTime after = UtcDateTime::now();
    EXPECT_TRUE(r.ok()) << xml << "\n" << (r.ok() ? "" : r.error().display());
    // An empty status lets the caller's own comparison go on without touching a value that isn't
    // there.
    if (!r.ok()) return {};
    if (!feed_time) {
        EXPECT_GE(r->timestamp, before) << xml;
        EXPECT_LE(r->timestamp, after) << xml;
    }
    // The rows are checked even when the feed time is expected, because they carry the time of the
    // parse and not the feed's.
    for (const DsnStation& s : r->stations) {
        for (const DsnDish& d : s.dishes) {
            EXPECT_GE(d.timestamp, before);
            EXPECT_LE(d.timestamp, after);
        }
    }
    return std::move(r).value();
}

// Both views point at string literals in the tables, which outlive the run.
struct Case {
    std::string_view name;
    std::string_view xml;
    Lines expected;
};

// Goes through parse_ok without the feed time, so a document in these tables must not contain a
// text that counts as one.
void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(status_lines(parse_ok(c.xml)), c.expected) << c.name;
}

// Rows are settled when the dish ends: the signal in the first case stands before its target and
// still pairs with it. VGR2 has no signal of its own, so its band, rates and power are dashes,
// while the angles come from the dish and appear in both rows.
TEST(ParseDsnXml, RowsPerDishAndTarget) {
    run({
        {"one row per target, signals only for the one they name",
         R"(<dsn><station name="gdscc" friendlyName="Goldstone"/>
            <dish name="DSS14" azimuthAngle="12.5" elevationAngle="45">
              <downSignal active="true" band="X" dataRate="160" power="-155.5" spacecraft="VGR1"/>
              <target name="VGR1" downlegRange="2.4e10" rtlt="160000"/>
              <target name="VGR2" downlegRange="2.0e10" rtlt="140000"/>
            </dish></dsn>)",
         {"station gdscc Goldstone",
          "  DSS14 target=VGR1 band=X up=- down=160 power=-155.5 range=2.4e+10 rtlt=160000 "
          "az=12.5 el=45",
          "  DSS14 target=VGR2 band=- up=- down=- power=- range=2e+10 rtlt=140000 az=12.5 "
          "el=45"}},
        {"a dish without targets gives one idle row, whatever its signals",
         R"(<station name="mdscc" friendlyName="Madrid"/>
            <dish name="DSS63" azimuthAngle="1" elevationAngle="2">
              <downSignal active="true" band="X" dataRate="10" power="-1" spacecraft="JNO"/>
              <upSignal active="true" band="X" dataRate="10" power="1" spacecraft="JNO"/>
            </dish>)",
         {"station mdscc Madrid",
          "  DSS63 target=- band=- up=- down=- power=- range=- rtlt=- az=1 el=2"}},
        {"placeholder targets count as none",
         R"(<station name="cdscc"/><dish name="DSS43"><target name="DSN" downlegRange="5"/>
            <target name="DSS"/></dish>)",
         {"station cdscc Canberra",
          "  DSS43 target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0"}},
        {"a target without name is kept with the empty name",
         R"(<station name="x"/><dish name="d"><target/></dish>)",
         {"station x x", "  d target= band=- up=- down=- power=- range=- rtlt=- az=0 el=0"}},
        {"a self-closing dish gives no row; a stray target after it is dropped by the next dish",
         R"(<station name="x"/><dish name="a"/><target name="T"/><dish name="b"></dish>)",
         {"station x x", "  b target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0"}},
        {"targets and signals outside any dish are ignored",
         R"(<station name="x"/><target name="T"/><downSignal active="true" spacecraft="T"/>
            <dish name="a"></dish>)",
         {"station x x", "  a target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0"}},
    });
}

// In the first case the K downlink is skipped as inactive, S gives down=40000 and the later X is
// ignored. The first active uplink gives up=2000, but its band Ka and power 4.8 don't reach the
// row, which shows S and -120.
TEST(ParseDsnXml, SignalsMatchTheirTarget) {
    run({
        {"signals after the target pair; the first active one of each kind wins; band and "
         "power always from the downlink",
         R"(<station name="x"/><dish name="d"><target name="SC"/>
              <downSignal active="false" band="K" dataRate="9" power="-9" spacecraft="SC"/>
              <downSignal active="true" band="S" dataRate="40000" power="-120" spacecraft="SC"/>
              <downSignal active="true" band="X" dataRate="28000000" power="-91" spacecraft="SC"/>
              <upSignal active="true" band="Ka" dataRate="2000" power="4.8" spacecraft="SC"/>
              <upSignal active="true" dataRate="1" spacecraft="SC"/>
            </dish>)",
         {"station x x",
          "  d target=SC band=S up=2000 down=40000 power=-120 range=- rtlt=- az=0 el=0"}},
        {"only exactly \"true\" is active; a signal without spacecraft never pairs",
         R"(<station name="x"/><dish name="d"><target name="SC"/>
              <downSignal active="True" dataRate="1" spacecraft="SC"/>
              <downSignal active=" true" dataRate="2" spacecraft="SC"/>
              <downSignal dataRate="3" spacecraft="SC"/>
              <downSignal active="true" dataRate="4"/>
              <upSignal active="TRUE" dataRate="5" spacecraft="SC"/>
            </dish>)",
         {"station x x", "  d target=SC band=- up=- down=- power=- range=- rtlt=- az=0 el=0"}},
        {"spacecraft names compare exactly; several targets may share one signal",
         R"(<station name="x"/><dish name="d"><target name="sc"/><target name="SC"/>
              <target name="SC"/><downSignal active="true" dataRate="7" spacecraft="SC"/></dish>)",
         {"station x x", "  d target=sc band=- up=- down=- power=- range=- rtlt=- az=0 el=0",
          "  d target=SC band=- up=- down=7 power=- range=- rtlt=- az=0 el=0",
          "  d target=SC band=- up=- down=7 power=- range=- rtlt=- az=0 el=0"}},
        {"signals of the previous dish are forgotten",
         R"(<station name="x"/><dish name="a"><downSignal active="true" dataRate="7" spacecraft="SC"/>
            </dish><dish name="b"><target name="SC"/></dish>)",
         {"station x x", "  a target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0",
          "  b target=SC band=- up=- down=- power=- range=- rtlt=- az=0 el=0"}},
    });
}

// A dish with many signals pairs exactly as one with a few: the first active signal of each kind
// for the target's name, whatever stands between.
TEST(ParseDsnXml, ADishWithManySignalsPairsLikeOneWithFew) {
    // Signal i carries the rate i + 1, so a row's rates name the signal it paired with.
    struct Signal {
        const char* kind;
        // Without a value the attribute is left out of the XML altogether, which differs from an
        // empty one.
        std::optional<std::string> spacecraft;
        bool active = true;
    };
    std::vector<Signal> signals;
    // Names repeat every 15 signals while the kinds alternate. As 15 is odd, a name that comes
    // back has the other kind: S0 is a downlink at 0, an uplink at 15 and a downlink again at 30.
    for (int i = 0; i < 40; ++i) {
        signals.push_back({i % 2 == 0 ? "downSignal" : "upSignal", "S" + std::to_string(i % 15)});
    }
    // A signal without a spacecraft must not pair with the target whose name is empty, the last in
    // the list below.
    signals.push_back({"downSignal", std::nullopt});
    signals.push_back({"downSignal", "LATE"});
    signals[3].active = false;  // the first upSignal of S3 is inactive: the next one counts
    // Covers a name listed twice, one whose signal is the very last, one without any signal and an
    // empty one.
    const std::vector<std::string> targets = {"S0", "S3", "S14", "LATE", "NONE", "S0", ""};

    std::string xml = R"(<station name="x"/><dish name="d">)";
    for (const std::string& t : targets) xml += "<target name=\"" + t + "\"/>";
    for (std::size_t i = 0; i < signals.size(); ++i) {
        const Signal& sig = signals[i];
        xml += std::string("<") + sig.kind + " active=\"" + (sig.active ? "true" : "false") +
               "\" dataRate=\"" + std::to_string(i + 1) + "\"" +
               (sig.spacecraft ? " spacecraft=\"" + *sig.spacecraft + "\"" : "") + "/>";
    }
    xml += "</dish>";

    Lines expected = {"station x x"};
    for (const std::string& t : targets) {
        std::string down = "-", up = "-";
        // A plain scan over all signals serves as the reference for the parser's pairing. The slot
        // is written just while it still holds the dash, so the first active signal of each kind
        // wins; for S0 that gives down=1 and up=16, and the rate 31 is ignored.
        for (std::size_t i = 0; i < signals.size(); ++i) {
            const Signal& sig = signals[i];
            // An optional without a value compares unequal to any string, the empty one included.
            if (!sig.active || sig.spacecraft != t) continue;
            std::string& slot = std::string_view(sig.kind) == "downSignal" ? down : up;
            if (slot == "-") slot = std::to_string(i + 1);
        }
        expected.push_back("  d target=" + t + " band=- up=" + up + " down=" + down +
                           " power=- range=- rtlt=- az=0 el=0");
    }
    EXPECT_EQ(status_lines(parse_ok(xml)), expected);
    // A literal row guards against a mistake in the reference loop itself. S3 is sent at indices
    // 3, 18 and 33; index 3 is inactive, so the downlink at 18 gives 19 and the uplink at 33 gives
    // 34.
    EXPECT_EQ(expected[2], "  d target=S3 band=- up=34 down=19 power=- range=- rtlt=- az=0 el=0");
}

TEST(ParseDsnXml, NumbersFollowTheReadingRules) {
    // Puts the attributes on one target and one active downlink that pair, and returns the
    // resulting row. If there isn't exactly one row, the returned text holds the XML, so the
    // failure shows the input.
    const auto row = [](std::string_view signal_attributes, std::string_view target_attributes) {
        const std::string xml = "<station name=\"x\"/><dish name=\"d\"><target name=\"SC\" " +
                                std::string(target_attributes) +
                                "/><downSignal active=\"true\" spacecraft=\"SC\" " +
                                std::string(signal_attributes) + "/></dish>";
        const Lines lines = status_lines(parse_ok(xml));
        return lines.size() == 2 ? lines[1] : "bad: " + xml;
    };
    struct NumberCase {
        std::string_view signal, target, expected;
    };
    // A rate has to be above zero, is cut to a whole number (0.5 gives 0) and stops at the largest
    // 64-bit value, so 1e30 gives 18446744073709551615. Range and light time must also be above
    // zero, which rules out nan but not infinity. Power may have any sign and may be zero or nan.
    // Blanks, hex, a second sign, a decimal comma or a cut-off exponent make a text unreadable.
    const NumberCase cases[] = {
        {"dataRate=\"0\" power=\"-480.5\"", "downlegRange=\"0\" rtlt=\"-1\"",
         "down=- power=-480.5 range=- rtlt=-"},
        {"dataRate=\"-5\" power=\"0\"", "downlegRange=\"1.653e+06\" rtlt=\"11.03\"",
         "down=- power=0 range=1653000 rtlt=11.03"},
        {"dataRate=\"fast\" power=\"loud\"", "downlegRange=\" 5\" rtlt=\"5 \"",
         "down=- power=- range=- rtlt=-"},
        {"dataRate=\"0.5\" power=\"+1.5\"", "downlegRange=\"+2\" rtlt=\".5\"",
         "down=0 power=1.5 range=2 rtlt=0.5"},
        {"dataRate=\"1e30\" power=\"-inf\"", "downlegRange=\"Infinity\" rtlt=\"1e400\"",
         "down=18446744073709551615 power=-inf range=inf rtlt=inf"},
        {"dataRate=\"18446744073709551616\" power=\"NaN\"", "downlegRange=\"nan\"",
         "down=18446744073709551615 power=nan range=- rtlt=-"},
        {"dataRate=\"18446744073709549568\" power=\"1e-400\"", "rtlt=\"1e\"",
         "down=18446744073709549568 power=0 range=- rtlt=-"},
        {"dataRate=\"8.500e+06\" power=\"\"", "downlegRange=\"0x10\" rtlt=\"nan(1)\"",
         "down=8500000 power=- range=- rtlt=-"},
        {"dataRate=\"+-1\" power=\"--1\"", "downlegRange=\"1,5\" rtlt=\"1.5.\"",
         "down=- power=- range=- rtlt=-"},
    };
    for (const NumberCase& c : cases) {
        const std::string line = row(c.signal, c.target);
        // Looks for the part from the downlink rate to the light time, so the band, uplink rate
        // and angles play no part here.
        EXPECT_NE(line.find(std::string(c.expected)), std::string::npos)
            << c.signal << " " << c.target << "\n"
            << line;
    }
}

TEST(ParseDsnXml, AnglesAreRoundedStraightToFloat) {
    // 1e39 lies above the largest float, about 3.4e38, and becomes infinity. 16777217 is 2^24 + 1,
    // halfway between two floats, and rounds to the even one, 16777216. 1e-50 is below the
    // smallest float and becomes zero.
    const DsnStatus s = parse_ok(
        R"(<station name="x"/>
           <dish name="a" azimuthAngle="265.6" elevationAngle="1e39"></dish>
           <dish name="b"></dish>
           <dish name="c" azimuthAngle=" 1" elevationAngle="-0.1"></dish>
           <dish name="d" azimuthAngle="16777217" elevationAngle="1e-50"></dish>)");
    // The sizes are ASSERTs because the indexing below would otherwise go out of range.
    ASSERT_EQ(s.stations.size(), 1u);
    const auto& d = s.stations[0].dishes;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].azimuth, 265.6f);
    EXPECT_EQ(d[0].elevation, std::numeric_limits<float>::infinity());
    EXPECT_EQ(d[1].azimuth, 0.0f);  // no carry-over from the previous dish
    EXPECT_EQ(d[1].elevation, 0.0f);
    EXPECT_EQ(d[2].azimuth, 0.0f);  // a blank makes it unreadable
    EXPECT_EQ(d[2].elevation, -0.1f);
    EXPECT_EQ(d[3].azimuth, 16777216.0f);
    EXPECT_EQ(d[3].elevation, 0.0f);
}

TEST(ParseDsnXml, StationsAndTheirNames) {
    // Dishes seen before a named station are held back: a and b wait through the unnamed station
    // and go to s1 once it opens. They are marked from=/ because no named station was open when
    // they were read, whereas c was read inside s1. If no named station follows, held rows are
    // dropped. In the repeated-attribute case &nbsp; is not one of XML's predefined entities, so
    // the friendly name counts as missing and the code s1 takes its place.
    run({
        {"fallback names by code; an empty friendlyName stays empty; dishes listed in order",
         R"(<dsn><station name="gdscc"/><station name="mdscc"/><station name="cdscc"/>
            <station name="zz"/><station name="gdscc" friendlyName=""/>
            <station name="gdscc" friendlyName="Goldstone &amp; Co"/></dsn>)",
         {"station gdscc Goldstone", "station mdscc Madrid", "station cdscc Canberra",
          "station zz zz", "station gdscc ", "station gdscc Goldstone & Co"}},
        {"dishes before the first station end up in the first named one",
         R"(<dish name="a"></dish><station/><dish name="b"></dish><station name="s1"/>
            <dish name="c"></dish><station name="s2"/>)",
         {"station s1 s1",
          "  a target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0 from=/",
          "  b target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0 from=/",
          "  c target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0", "station s2 s2"}},
        {"rows of an unnamed station open at the end are lost",
         R"(<station name="s1"/><station name=""/><dish name="a"></dish>)",
         {"station s1 s1"}},
        {"a prefixed element name matches nothing",
         R"(<n:station name="s1"/><station name="s2"/><n:dish name="a"></n:dish>
            <dish name="b"><n:target name="T"/></dish>)",
         {"station s2 s2", "  b target=- band=- up=- down=- power=- range=- rtlt=- az=0 el=0"}},
        {"names are case-sensitive",
         R"(<Station name="s1"/><station name="s2"/><DISH name="a"></DISH>)",
         {"station s2 s2"}},
        {"of a repeated attribute the first counts; a value that cannot be unescaped is missing",
         R"(<station name="s1" name="s2" friendlyName="&nbsp;"/><station name="A&#38;B"/>)",
         {"station s1 s1", "station A&B A&B"}},
        {"malformed attributes are skipped, the rest still count",
         R"(<station name=s1 friendlyName="F" bare name="s2"/>)",
         {"station s2 F"}},
    });
}

TEST(ParseDsnXml, DocumentsWithoutStations) {
    // One element is enough to make a document a feed, even when it holds no named station. The
    // default checks of parse_ok also prove that the number in the CDATA section is not taken as
    // the feed time.
    for (std::string_view xml :
         {"<dsn></dsn>", "<dsn><dish name=\"a\"></dish>", "words <br/> around an element",
          "<?xml version='1.0'?><!-- x --><dsn><![CDATA[1700000000000]]></dsn>"}) {
        const DsnStatus s = parse_ok(xml);
        EXPECT_TRUE(s.stations.empty()) << xml;
    }
}

TEST(ParseDsnXml, FeedTimeFromTheLastQualifyingText) {
    struct TimeCase {
        std::string_view xml;
        // Also decides which check parse_ok makes: without a value it requires the status to carry
        // the time of the parse.
        std::optional<int64_t> unix_ms;  // none: the parse time
    };
    // Any element's text can qualify if, once trimmed, it is an integer above 1,000,000,000,000;
    // Unicode blanks such as U+00A0 and U+3000 are trimmed too. The last qualifying text wins, so
    // a later 5 leaves the earlier time in place. 9223372036854775807 still fits 64 bits and
    // replaces the earlier time, but is no representable date, so the parse time is used. One more
    // doesn't fit, so the earlier time stays.
    const TimeCase cases[] = {
        {"<timestamp>1700000000000</timestamp>", 1'700'000'000'000},
        {"<timestamp>1000000000000</timestamp>", std::nullopt},
        {"<timestamp>1000000000001</timestamp>", 1'000'000'000'001},
        {"<timestamp> \n\t+1700000000000 </timestamp>", 1'700'000'000'000},
        {"<t>\xC2\xA0\xE2\x80\x83"
         "1700000000123\xE3\x80\x80</t>",
         1'700'000'000'123},
        {"<timestamp>1700000000000.5</timestamp>", std::nullopt},
        {"<timestamp>-1700000000000</timestamp>", std::nullopt},
        {"<timestamp>17 00000000000</timestamp>", std::nullopt},
        {"<timestamp>&#49;700000000000</timestamp>", 1'700'000'000'000},
        {"<timestamp>1700000000000&bogus;</timestamp>", std::nullopt},
        {"<a>1700000000000</a><b>1600000000000</b>", 1'600'000'000'000},
        {"<a>1700000000000</a><b>5</b>", 1'700'000'000'000},
        {"<a>1700000000000</a><b>9223372036854775807</b>", std::nullopt},
        {"<a>1700000000000</a><b>9223372036854775808</b>", 1'700'000'000'000},
        {"<a>8210266876799999</a>", 8'210'266'876'799'999},  // the last representable millisecond
        {"<a>8210266876800000</a>", std::nullopt},
        {"1700000000000<dsn/>", 1'700'000'000'000},
    };
    for (const TimeCase& c : cases) {
        const DsnStatus s = parse_ok(c.xml, c.unix_ms.has_value());
        if (c.unix_ms) {
            // Splits the milliseconds into seconds and nanoseconds: 1700000000123 gives
            // 1,700,000,000 s and 123,000,000 ns. The largest remainder, 999, gives 999,000,000,
            // which fits 32 bits.
            EXPECT_EQ(s.timestamp,
                      UtcDateTime::from_unix(*c.unix_ms / 1000,
                                             static_cast<uint32_t>(*c.unix_ms % 1000) * 1'000'000u))
                << c.xml;
        }
    }
    // Compares with a calendar date, so the check doesn't rest on from_unix alone.
    const DsnStatus s = parse_ok("<timestamp>1700000000000</timestamp>", true);
    EXPECT_EQ(s.timestamp, make_utc(2023, 11, 14, 22, 13, 20));
}

// A whole feed as the service lays it out: every attribute it sends, numbers in exponent form,
// -1 for an unknown range, a dish of the older form whose signals carry neither active nor band,
// a station without dishes and the feed's own time.
TEST(ParseDsnXml, AFeedInTheServicesLayout) {
    // The timeUTC attributes of the stations are no source for the status time; the timestamp
    // element near the end is, hence the true argument below.
    const DsnStatus s = parse_ok(
        R"(<?xml version='1.0' encoding='utf-8'?>
<dsn>
<station friendlyName="Goldstone" name="gdscc" timeUTC="1700000000000" timeZoneOffset="-28800000"/>
<dish name="DSS25" azimuthAngle="118.4" elevationAngle="41.2" windSpeed="3.7" isMSPA="false"
      isArray="false" isDDOR="false" activity="Telemetry and Command"
      created="2023-11-14T22:00:00.000Z" updated="2023-11-14T22:13:20.000Z">
<downSignal signalType="data" signalTypeDebug="IN LOCK" spacecraft="PSY" spacecraftID="-255"
            dataRate="2.500e+04" frequency="8.440e+09" power="-1.384e+02" active="true" band="X"/>
<upSignal signalType="data" signalTypeDebug="ON 1" spacecraft="PSY" spacecraftID="-255"
          dataRate="2.000e+03" frequency="7.190e+03" power="4.500e+00" active="true" band="X"/>
<target name="PSY" id="255" uplegRange="-1.0" downlegRange="-1.0" rtlt="-1.0"/>
</dish>
<station friendlyName="Madrid" name="mdscc" timeUTC="1700000000000" timeZoneOffset="3600000"/>
<dish name="DSS54" azimuthAngle="201" elevationAngle="12.5" windSpeed="0" isMSPA="true"
      isArray="false" isDDOR="false" activity="" created="" updated="">
<downSignal signalType="none" dataRate="" frequency="" power="" spacecraft="EMM"
            spacecraftID="-62" active="false" band="X"/>
<downSignal signalType="data" dataRate="1.200e+04" power="-1.5E+02" spacecraft="EMM"
            spacecraftID="-62" active="true" band="S"/>
<downSignal signalType="data" dataRate="8.0e+01" power="-1.6e+02" spacecraft="TGO"
            spacecraftID="-143" active="true" band="X"/>
<target name="EMM" id="62" uplegRange="2.2e+08" downlegRange="2.2e+08" rtlt="1477.3"/>
<target name="TGO" id="143" uplegRange="1.25e+08" downlegRange="1.25e+08" rtlt="833.9"/>
<target name="ORX" id="64" uplegRange="-1.0" downlegRange="-1.0" rtlt="-1.0"/>
</dish>
<dish name="DSS63" azimuthAngle="95.25" elevationAngle="60">
<downSignal signalType="data" dataRate="160" power="-155" spacecraft="VGR1"/>
<upSignal signalType="data" dataRate="16" power="18" spacecraft="VGR1"/>
<target name="VGR1" downlegRange="2.43e+10" rtlt="162100"/>
</dish>
<station friendlyName="Canberra" name="cdscc" timeUTC="1700000000000" timeZoneOffset="39600000"/>
<timestamp>1700000000000</timestamp>
</dsn>
)",
        true);
    // PSY's range and light time of -1.0 become dashes. EMM's first downlink is inactive, so the S
    // one supplies band, rate and power. ORX has no signal but still gets a row. VGR1's signals
    // lack the active attribute and therefore don't pair, yet its range and light time come from
    // the target and remain.
    EXPECT_EQ(status_lines(s),
              (Lines{"station gdscc Goldstone",
                     "  DSS25 target=PSY band=X up=2000 down=25000 power=-138.4 range=- rtlt=- "
                     "az=118.4 el=41.2",
                     "station mdscc Madrid",
                     "  DSS54 target=EMM band=S up=- down=12000 power=-150 range=2.2e+08 "
                     "rtlt=1477.3 az=201 el=12.5",
                     "  DSS54 target=TGO band=X up=- down=80 power=-160 range=1.25e+08 rtlt=833.9 "
                     "az=201 el=12.5",
                     "  DSS54 target=ORX band=- up=- down=- power=- range=- rtlt=- az=201 el=12.5",
                     "  DSS63 target=VGR1 band=- up=- down=- power=- range=2.43e+10 rtlt=162100 "
                     "az=95.25 el=60",
                     "station cdscc Canberra"}));
    EXPECT_EQ(s.timestamp, make_utc(2023, 11, 14, 22, 13, 20));
}

TEST(ParseDsnXml, ReaderErrorsGiveNoPartialStatus) {
    struct ErrorCase {
        std::string_view xml;
        std::string_view display;
    };
    // The column is where the offending tag or comment starts. In the first case the text before
    // it takes 5 + 23 + 15 = 43 characters, so the end tag stands at 44. In the HTML case br is
    // never closed, so the reader still has it open when the end tag of body arrives, at column
    // 29.
    const ErrorCase cases[] = {
        {"<dsn><station name=\"gdscc\"/><dish name=\"a\"></station></dsn>",
         "Failed to parse DSN XML: XML parse error: end tag </station> does not match the open "
         "element <dish> at line 1, column 44"},
        {"<dsn></dsn></dsn>",
         "Failed to parse DSN XML: XML parse error: end tag </dsn> without an open element at "
         "line 1, column 12"},
        {"<html><body><p>Not Found<br></body></html>",
         "Failed to parse DSN XML: XML parse error: end tag </body> does not match the open "
         "element <br> at line 1, column 29"},
        {"<dsn><!-- never closed",
         "Failed to parse DSN XML: XML parse error: unclosed comment at line 1, column 6"},
        // No element at all: an empty reply, a maintenance text, JSON from a proxy.
        {"", "Failed to parse DSN XML: XML parse error: no element found"},
        {" \r\n", "Failed to parse DSN XML: XML parse error: no element found"},
        {"Service temporarily unavailable",
         "Failed to parse DSN XML: XML parse error: no element found"},
        {R"({"error":"bad gateway"})",
         "Failed to parse DSN XML: XML parse error: no element found"},
        {"<?xml version='1.0'?><!DOCTYPE dsn><!-- x --><![CDATA[<dsn/>]]>1700000000000",
         "Failed to parse DSN XML: XML parse error: no element found"},
    };
    for (const ErrorCase& c : cases) {
        // The first document has a complete station before the bad tag, and the whole result is
        // still an error.
        Result<DsnStatus, DsnError> r = parse_dsn_xml(c.xml);
        ASSERT_FALSE(r.ok()) << c.xml;
        EXPECT_TRUE(r.error().kind == DsnError::Kind::Parse);
        EXPECT_EQ(r.error().display(), c.display);
    }
}

// Every row copies its station's and dish's texts, so a feed within the body limit can ask for
// a status of gigabytes; past the status limit it is refused before the copies are made.
TEST(ParseDsnXml, AStatusPastTheSizeLimitIsRefusedWhateverTheFeedsShape) {
    // Each target takes 9 bytes of feed but yields a row of its own, so here the fixed cost of the
    // rows exceeds the limit and not their texts.
    const std::string many_empty_targets = [] {
        std::string x = "<dsn><station name=\"gdscc\"/><dish>";
        for (int i = 0; i < 100'000; ++i) x += "<target/>";
        return x + "</dish></dsn>";
    }();
    // One band of half a MiB, copied into every row of the targets that pair with its signal.
    const std::string shared_band = [] {
        std::string x =
            "<dsn><station name=\"gdscc\"/><dish><downSignal active=\"true\" "
            "spacecraft=\"A\" band=\"" +
            std::string(500'000, 'X') + "\"/>";
        // Ten rows each copy the 500,000 letters of the one band, about 5,000,000 in total from a
        // feed of roughly half a million bytes.
        for (int i = 0; i < 10; ++i) x += "<target name=\"A\"/>";
        return x + "</dish></dsn>";
    }();
    // The first feed asks for 200,000 x 2,000 = 400 million copied letters, the second for 500,000
    // x 12,000 = 6 billion. The latter shows that the refusal must come before the rows are built.
    const struct {
        std::string_view name;
        std::string xml;
    } cases[] = {
        {"a name of 200,000 letters in 2,000 rows", fuzz::copied_name_feed(200'000, 2'000)},
        {"a name of 500,000 letters in 12,000 rows", fuzz::copied_name_feed(500'000, 12'000)},
        {"a dish of 100,000 empty targets", many_empty_targets},
        {"a long band paired with ten targets", shared_band},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The feed has to fit the body limit, or the case would say nothing about feeds that the
        // client lets through.
        ASSERT_LE(c.xml.size(), fuzz::kDsnCap);
        const Result<DsnStatus, DsnError> r = parse_dsn_xml(c.xml);
        ASSERT_FALSE(r.ok());
        // The refusal is a parse error, so callers see it as a bad feed and not as a failed
        // request.
        EXPECT_TRUE(r.error().kind == DsnError::Kind::Parse);
        EXPECT_EQ(r.error().display(), "Failed to parse DSN XML: DSN status exceeds size limit");
    }
}

// The limit is the estimate of the finished status: the largest such status is given whole,
// one row more is refused.
TEST(ParseDsnXml, TheLargestStatusWithinTheLimitIsGivenWhole) {
    constexpr std::size_t kName = 1000;
    // The estimate adds a fixed cost to the length of each text: 5 for gdscc and 1000 for the
    // station's name. If status_size counts differently one day, these two sums have to follow.
    const std::size_t station = dsn::kStationCost + 5 + kName;
    const std::size_t row = dsn::kRowCost + 5 + kName + 1 + 3;  // gdscc, the name, D, EM2
    // The division rounds down, so this many rows fit and one more doesn't; the two checks on
    // status_size below confirm both sides.
    const int fits = static_cast<int>((dsn::kStatusLimit - station) / row);
    const Result<DsnStatus, DsnError> r = parse_dsn_xml(fuzz::copied_name_feed(kName, fits));
    ASSERT_TRUE(r.ok()) << r.error().display();
    ASSERT_EQ(r->stations.size(), 1u);
    ASSERT_EQ(r->stations[0].dishes.size(), static_cast<std::size_t>(fits));
    // The last row is looked at because it would be the first to suffer if the status were cut
    // short at the limit.
    EXPECT_EQ(r->stations[0].dishes.back().station_name, std::string(kName, 'G'));
    EXPECT_EQ(r->stations[0].dishes.back().target, "EM2");
    EXPECT_LE(dsn::status_size(*r), dsn::kStatusLimit);
    EXPECT_GT(dsn::status_size(*r) + row, dsn::kStatusLimit);
    EXPECT_FALSE(parse_dsn_xml(fuzz::copied_name_feed(kName, fits + 1)).ok());

    // An ordinary feed as large as the body limit allows stays well within.
    const Result<DsnStatus, DsnError> ordinary =
        parse_dsn_xml(fuzz::many_dishes_feed(fuzz::kDsnCap));
    ASSERT_TRUE(ordinary.ok());
    // A quarter leaves wide room between ordinary feeds and the limit, so a rise in the row costs
    // shows up here before real feeds are refused.
    EXPECT_LT(dsn::status_size(*ordinary), dsn::kStatusLimit / 4);
}

TEST(CollectAttributes, UnescapesValuesAndKeepsTheFirstOfRepeatedNames) {
    // The values use both kinds of quotes, named and numeric references (&#x41; is A), a literal
    // tab, a prefixed name and an empty value. The second x comes after the first has been stored
    // and must not replace it.
    xml::Reader reader(
        "<a x=\"&lt;1&gt;\" y='&#x41;&apos;' x=\"2\" bad=\"&nope;\" sp=\" a\tb \" p:x=\"3\" "
        "e=\"\"/>");
    // The first event is the start of the element, which carries the attributes.
    const xml::Event e = reader.next();
    const AttributeMap map = collect_attributes(e);
    // Copied into a vector so that the comparison also covers the order, which is that of the
    // document.
    std::vector<std::pair<std::string, std::string>> got(map.begin(), map.end());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"x", "<1>"}, {"y", "A'"}, {"sp", " a\tb "}, {"p:x", "3"}, {"e", ""}};
    EXPECT_EQ(got, expected);
    // A value with an unknown entity leaves no entry at all, not an empty one, so a lookup can't
    // mistake it for e, which is present and empty.
    EXPECT_EQ(map.find("bad"), nullptr);
    EXPECT_EQ(map.find("X"), nullptr);
}

}  // namespace
}  // namespace vantorel
