// The built-in catalogue text: its layout, and the missions it reads as.
#include "missions/bundled_missions.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "common/utf8.hpp"

namespace vantorel {
namespace {

// Splits at CR LF and returns the lines without it, as views into the text. A tail without CR LF
// is not returned but recorded as a test failure, so "[\r\n]\r\n" gives the two lines "[" and "]".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    EXPECT_EQ(start, text.size()) << "the last line must end in CR LF too";
    return lines;
}

// The search resumes one byte after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
size_t count(std::string_view text, std::string_view needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + 1))
        ++n;
    return n;
}

TEST(BundledMissionsTextTest, EveryLineEndsInCrLfWithTwoSpaceIndentation) {
    const std::string_view text = BUNDLED_MISSIONS_JSON;
    ASSERT_GT(text.size(), 20'000u);
    EXPECT_EQ(text.substr(0, 3), "[\r\n");
    // Every CR LF contains one LF and one CR, so equal counts mean that neither byte occurs
    // outside such a pair. Together the two checks rule out mixed line ends.
    EXPECT_EQ(count(text, "\n"), count(text, "\r\n"));
    EXPECT_EQ(count(text, "\r"), count(text, "\r\n"));
    // Without backslashes a quote can only open or close a string, so the raw searches in these
    // tests see names and values just as a parser would.
    EXPECT_EQ(text.find('\\'), std::string_view::npos) << "no escape sequences";
    EXPECT_EQ(text.find('\t'), std::string_view::npos);

    const auto lines = lines_of(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "]");
    for (std::string_view line : lines) {
        const size_t indent = line.find_first_not_of(' ');
        // An empty or all-blank line has no such position. The check has to stop the test, because
        // the position is used as an index below.
        ASSERT_NE(indent, std::string_view::npos) << "no blank lines";
        EXPECT_EQ(indent % 2, 0u) << line;
        // Mission fields are indented by 4 blanks and the fields of milestones and crew members by
        // 8, which is the deepest level allowed.
        EXPECT_LE(indent, 8u) << line;
        // A line that starts with a quote has to be a key with its value; a bare string on a line
        // of its own, as in a list of strings, would fail here.
        if (line[indent] == '"') {
            EXPECT_NE(line.find("\": "), std::string_view::npos) << line;
        }
    }
}

TEST(BundledMissionsTextTest, StructuredFactsVisibleInTheText) {
    const std::string_view text = BUNDLED_MISSIONS_JSON;
    const char* const ids[] = {
        "artemis-2",          "jwst",         "voyager-1", "voyager-2", "europa-clipper",
        "parker-solar-probe", "new-horizons", "lucy",      "psyche",    "juno",
        "mars-odyssey",       "mro",          "maven"};
    // Each search starts behind the previous hit, so an id that is present but stands earlier than
    // its place in the list counts as missing.
    size_t from = 0;
    for (const char* id : ids) {
        const std::string line = std::string("\r\n    \"id\": \"") + id + "\",\r\n";
        const size_t at = text.find(line, from);
        ASSERT_NE(at, std::string_view::npos) << id << " in order";
        from = at + 1;
    }
    // The line break and the exact indentation tie the count to mission ids. With the ordered
    // search above, 13 hits mean that there is no further mission beyond those listed.
    EXPECT_EQ(count(text, "\r\n    \"id\": "), 13u);
    // The same 29 as the rows of kMilestones: 11, 3, 2, 7, 2 and 4 for the six missions that have
    // milestones. Adding a milestone changes this number, the table and the count in the mission's
    // row.
    EXPECT_EQ(count(text, "\r\n        \"notify\": "), 29u);
    // Three milestones in the table have such an id, so the key is left out elsewhere and not
    // written with null.
    EXPECT_EQ(count(text, "\"horizons_approach_naif\": "), 3u);
    EXPECT_EQ(count(text, "\r\n        \"bio\": "), 4u);
    // One for each mission and one for each crew member; the absent picture is written out as
    // null.
    EXPECT_EQ(count(text, "\"image_url\": null"), 13u + 4u);
    EXPECT_EQ(count(text, "\"end_date\": null,"), 12u);
    EXPECT_EQ(count(text, "\"end_date\": \"2025-09-22T00:00:00Z\","), 1u);
    // The name is spelled in UTF-8 bytes. The next count also expects one en dash, so this name
    // holds the only one in the text.
    EXPECT_EQ(count(text, "\"Patroclus\xe2\x80\x93Menoetius Flyby\""), 1u);
    EXPECT_EQ(count(text, "\xe2\x80\x93"), 1u);  // en dash
    EXPECT_EQ(count(text, "\xe2\x80\x94"), 5u);  // em dash
}

// "YYYY-MM-DDTHH:MM:SSZ" as an instant.
UtcDateTime utc(std::string_view text) {
    // Reads digits at fixed columns and steps over the separators: "2026-04-01T22:35:12Z" gives
    // 2026, 4, 1, 22, 35 and 12. A field that cannot be read stays 0.
    auto field = [&](size_t at, size_t len) {
        unsigned v = 0;
        std::from_chars(text.data() + at, text.data() + at + len, v);
        return v;
    };
    // The result is dereferenced unchecked, so the tables may hold only dates that make_utc
    // accepts.
    return *make_utc(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2),
                     field(17, 2));
}

// Counts code points, not bytes, so an en dash adds one instead of three. The loop has no step of
// its own for the position and relies on decode_utf8 to move it forward.
size_t characters(std::string_view text) {
    size_t n = 0;
    for (size_t at = 0; at < text.size(); ++n) decode_utf8(text, at);
    return n;
}

// The expected values of one mission. Crew and milestones appear only as counts, since their
// contents are compared in tests of their own, and a null end_date stands for a mission without
// one.
struct MissionRow {
    const char* id;
    const char* name;
    const char* agency;
    const char* spacecraft;
    int32_t naif_id;
    const char* dsn_target_name;
    MissionStatus status;
    MissionType type;
    ReferenceFrame frame;
    const char* launch_date;
    const char* end_date;
    const char* launch_vehicle;
    const char* launch_site;
    const char* destination;
    size_t crew;
    size_t milestones;
    size_t description_length;
};

using MS = MissionStatus;
using MT = MissionType;
using RF = ReferenceFrame;

// Rows are compared by index, so they must stand in catalogue order. The last three numbers of a
// row are crew, milestones and description length: 4, 11 and 408 for the first mission.
const MissionRow kMissions[] = {
    {"artemis-2", "Artemis II", "NASA", "Orion MPCV-2", -1024, "EM2", MS::Active, MT::CrewedLunar,
     RF::EarthCentered, "2026-04-01T22:35:12Z", nullptr, "SLS Block 1",
     "LC-39B, Kennedy Space Center", "Moon (free-return flyby)", 4, 11, 408},
    {"jwst", "James Webb Space Telescope", "NASA/ESA/CSA", "JWST", -170, "JWST", MS::Orbit,
     MT::Lagrange, RF::EarthCentered, "2021-12-25T12:20:00Z", nullptr, "Ariane 5 ECA",
     "ELA-3, Guiana Space Centre", "Sun-Earth L2", 0, 0, 322},
    {"voyager-1", "Voyager 1", "NASA/JPL", "Voyager 1", -31, "VGR1", MS::Extended, MT::Interstellar,
     RF::SunCentered, "1977-09-05T12:56:00Z", nullptr, "Titan IIIE/Centaur",
     "LC-41, Cape Canaveral", "Interstellar space", 0, 0, 369},
    {"voyager-2", "Voyager 2", "NASA/JPL", "Voyager 2", -32, "VGR2", MS::Extended, MT::Interstellar,
     RF::SunCentered, "1977-08-20T14:29:00Z", nullptr, "Titan IIIE/Centaur",
     "LC-41, Cape Canaveral", "Interstellar space", 0, 0, 298},
    {"europa-clipper", "Europa Clipper", "NASA/JPL", "Europa Clipper", -159, "EURC", MS::Cruise,
     MT::PlanetaryOrbit, RF::SunCentered, "2024-10-14T16:06:00Z", nullptr, "Falcon Heavy",
     "LC-39A, Kennedy Space Center", "Jupiter (Europa orbit)", 0, 3, 324},
    {"parker-solar-probe", "Parker Solar Probe", "NASA/APL", "Parker Solar Probe", -96, "SPP",
     MS::Active, MT::Heliocentric, RF::SunCentered, "2018-08-12T07:31:00Z", nullptr,
     "Delta IV Heavy", "SLC-37B, Cape Canaveral", "Sun (close approach)", 0, 0, 323},
    {"new-horizons", "New Horizons", "NASA/APL", "New Horizons", -98, "NHPC", MS::Extended,
     MT::KuiperBelt, RF::SunCentered, "2006-01-19T19:00:00Z", nullptr, "Atlas V 551",
     "SLC-41, Cape Canaveral", "Kuiper Belt", 0, 2, 363},
    {"lucy", "Lucy", "NASA/GSFC", "Lucy", -49, "LUCY", MS::Cruise, MT::Flyby, RF::SunCentered,
     "2021-10-16T09:34:00Z", nullptr, "Atlas V 401", "SLC-41, Cape Canaveral",
     "Jupiter Trojan asteroids", 0, 7, 331},
    {"psyche", "Psyche", "NASA/JPL", "Psyche", -255, "PSYC", MS::Cruise, MT::PlanetaryOrbit,
     RF::SunCentered, "2023-10-13T14:19:00Z", nullptr, "Falcon Heavy",
     "LC-39A, Kennedy Space Center", "16 Psyche (asteroid orbit)", 0, 2, 320},
    {"juno", "Juno", "NASA/JPL", "Juno", -61, "JUNO", MS::Completed, MT::PlanetaryOrbit,
     RF::SunCentered, "2011-08-05T16:25:00Z", "2025-09-22T00:00:00Z", "Atlas V 551",
     "SLC-41, Cape Canaveral", "Jupiter (polar orbit)", 0, 4, 410},
    {"mars-odyssey", "Mars Odyssey", "NASA/JPL", "2001 Mars Odyssey", -53, "M01O", MS::Orbit,
     MT::PlanetaryOrbit, RF::SunCentered, "2001-04-07T15:02:00Z", nullptr, "Delta II 7925",
     "SLC-17A, Cape Canaveral", "Mars (orbit)", 0, 0, 282},
    {"mro", "Mars Reconnaissance Orbiter", "NASA/JPL", "MRO", -74, "MRO", MS::Orbit,
     MT::PlanetaryOrbit, RF::SunCentered, "2005-08-12T11:43:00Z", nullptr, "Atlas V 401",
     "SLC-41, Cape Canaveral", "Mars (orbit)", 0, 0, 333},
    {"maven", "MAVEN", "NASA/GSFC", "MAVEN", -202, "MVN", MS::Orbit, MT::PlanetaryOrbit,
     RF::SunCentered, "2013-11-18T18:28:00Z", nullptr, "Atlas V 401", "SLC-41, Cape Canaveral",
     "Mars (orbit)", 0, 0, 336},
};

TEST(BundledMissionsTest, MissionsMatchTheCatalogueTable) {
    const std::vector<Mission> missions = load_bundled_missions();
    // Has to stop the test on a mismatch, because the loop indexes the table with positions from
    // the loaded list.
    ASSERT_EQ(missions.size(), std::size(kMissions));
    for (size_t i = 0; i < missions.size(); ++i) {
        const Mission& m = missions[i];
        const MissionRow& row = kMissions[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(m.id, row.id);
        EXPECT_EQ(m.name, row.name);
        EXPECT_EQ(m.agency, row.agency);
        EXPECT_EQ(m.spacecraft, row.spacecraft);
        EXPECT_EQ(m.naif_id, row.naif_id);
        EXPECT_EQ(m.dsn_target_name, row.dsn_target_name);
        EXPECT_EQ(m.status, row.status);
        EXPECT_EQ(m.mission_type, row.type);
        EXPECT_EQ(m.reference_frame, row.frame);
        EXPECT_EQ(m.launch_date, utc(row.launch_date));
        // An absent date must load as an empty optional, so a null pointer in the row is turned
        // into nullopt and never reaches utc().
        EXPECT_EQ(m.end_date, row.end_date ? std::optional(utc(row.end_date)) : std::nullopt);
        EXPECT_EQ(m.launch_vehicle, row.launch_vehicle);
        EXPECT_EQ(m.launch_site, row.launch_site);
        EXPECT_EQ(m.destination, row.destination);
        EXPECT_EQ(m.crew.size(), row.crew);
        EXPECT_EQ(m.milestones.size(), row.milestones);
        EXPECT_EQ(m.image_url, std::nullopt);
        ASSERT_TRUE(m.info_url.has_value());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(m.info_url->rfind("https://", 0), 0u) << *m.info_url;
        // The prose is ours; its length stays near the catalogue's.
        EXPECT_NEAR(static_cast<double>(characters(m.description)),
                    static_cast<double>(row.description_length), 10.0);
        // Compares each mission with those before it, so every pair is checked once. Two missions
        // sharing an id or a target name would fail even if the table held the same duplicate.
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(m.dsn_target_name, missions[j].dsn_target_name);
            EXPECT_NE(m.id, missions[j].id);
        }
    }
}

// Every description and bio ends in one full stop, and no list of names at its end lacks its
// "and" ("at Mars, Earth.").
TEST(BundledMissionsTest, ProseEndsAsPlainSentences) {
    // Matches two capitalised words joined by a comma right before the final full stop. "Mars, and
    // Earth." passes, because a small letter follows the comma.
    const std::regex unjoined_list(R"([A-Z][a-z]+, [A-Z][a-z]+\.$)");
    auto check = [&](const std::string& text) {
        // A failure leaves only this lambda: back() is not called on an empty string, and the
        // remaining texts are still checked.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '.') << text;
        EXPECT_FALSE(text.ends_with("..")) << text;
        EXPECT_FALSE(std::regex_search(text, unjoined_list)) << text;
    };
    for (const Mission& m : load_bundled_missions()) {
        check(m.description);
        for (const Milestone& s : m.milestones) check(s.description);
        for (const CrewMember& c : m.crew) check(c.bio);
    }
}

TEST(BundledMissionsTest, ArtemisCrew) {
    // Takes a copy of the first mission, because the loaded list is a temporary that is gone after
    // this statement. Crew members are expected in table order.
    const Mission artemis = load_bundled_missions().at(0);
    struct Row {
        const char* name;
        const char* role;
        const char* agency;
        const char* nationality;
    };
    const Row rows[] = {
        {"Reid Wiseman", "Commander", "NASA", "United States"},
        {"Victor Glover", "Pilot", "NASA", "United States"},
        {"Christina Koch", "Mission Specialist 1", "NASA", "United States"},
        {"Jeremy Hansen", "Mission Specialist 2", "CSA", "Canada"},
    };
    ASSERT_EQ(artemis.crew.size(), std::size(rows));
    for (size_t i = 0; i < artemis.crew.size(); ++i) {
        const CrewMember& c = artemis.crew[i];
        EXPECT_EQ(c.name, rows[i].name);
        EXPECT_EQ(c.role, rows[i].role);
        EXPECT_EQ(c.agency, rows[i].agency);
        EXPECT_EQ(c.nationality, rows[i].nationality);
        // The wording of a bio is not compared, only its length: 101 to 139 characters pass.
        EXPECT_GT(characters(c.bio), 100u);
        EXPECT_LT(characters(c.bio), 140u);
        EXPECT_EQ(c.image_url, std::nullopt);
    }
}

// One expected milestone, with the id of its mission because the table is flat. Elapsed seconds
// and date are independent, so a row can have both or only one of them.
struct MilestoneRow {
    const char* mission;
    const char* name;
    std::optional<double> met_seconds;
    const char* date;
    MilestoneStatus status;
    bool notify;
    std::optional<int32_t> horizons_approach_naif;
};

using MLS = MilestoneStatus;
constexpr auto kNone = std::nullopt;

// Rows follow the catalogue text, not time: the lunar flyby at 433536 s stands before the return
// coast at 421200 s. Where a row has both values they describe the same moment: 90828 s is 25 h 13
// min 48 s, which leads from the launch at 22:35:12 to 23:49:00 on the next day.
const MilestoneRow kMilestones[] = {
    {"artemis-2", "Launch", 0, "2026-04-01T22:35:12Z", MLS::Completed, true, kNone},
    {"artemis-2", "Booster Separation", 129, nullptr, MLS::Completed, false, kNone},
    {"artemis-2", "Core Stage MECO", 480, nullptr, MLS::Completed, false, kNone},
    {"artemis-2", "Translunar Injection", 90828, "2026-04-02T23:49:00Z", MLS::Completed, true,
     kNone},
    {"artemis-2", "ICPS Separation", 91177, nullptr, MLS::Completed, false, kNone},
    {"artemis-2", "Outbound Coast", 91800, nullptr, MLS::InProgress, false, kNone},
    {"artemis-2", "Lunar Flyby (Closest Approach)", 433536, "2026-04-06T23:01:00Z", MLS::Upcoming,
     true, 301},
    {"artemis-2", "Return Coast", 421200, nullptr, MLS::Upcoming, false, kNone},
    {"artemis-2", "Service Module Separation", 782628, nullptr, MLS::Upcoming, false, kNone},
    {"artemis-2", "Reentry", 782928, nullptr, MLS::Upcoming, true, kNone},
    {"artemis-2", "Splashdown", 783948, "2026-04-11T00:21:00Z", MLS::Upcoming, true, kNone},
    {"europa-clipper", "Mars Flyby", kNone, "2025-03-01T00:00:00Z", MLS::Completed, false, kNone},
    {"europa-clipper", "Earth Flyby", kNone, "2026-12-03T21:15:00Z", MLS::Upcoming, true, 399},
    {"europa-clipper", "Jupiter Orbit Insertion", kNone, "2030-04-11T00:00:00Z", MLS::Upcoming,
     true, kNone},
    {"new-horizons", "Pluto Flyby", kNone, "2015-07-14T11:49:00Z", MLS::Completed, false, kNone},
    {"new-horizons", "Arrokoth Flyby", kNone, "2019-01-01T05:33:00Z", MLS::Completed, false, kNone},
    {"lucy", "Dinkinesh Flyby", kNone, "2023-11-01T00:00:00Z", MLS::Completed, false, kNone},
    {"lucy", "Donaldjohanson Flyby", kNone, "2025-04-20T00:00:00Z", MLS::Completed, false, kNone},
    {"lucy", "Eurybates Flyby", kNone, "2027-08-12T00:00:00Z", MLS::Upcoming, true, kNone},
    {"lucy", "Polymele Flyby", kNone, "2027-09-15T00:00:00Z", MLS::Upcoming, true, kNone},
    {"lucy", "Leucus Flyby", kNone, "2028-04-18T00:00:00Z", MLS::Upcoming, true, kNone},
    {"lucy", "Orus Flyby", kNone, "2028-11-11T00:00:00Z", MLS::Upcoming, true, kNone},
    {"lucy", "Patroclus\xe2\x80\x93Menoetius Flyby", kNone, "2033-03-02T00:00:00Z", MLS::Upcoming,
     true, kNone},
    {"psyche", "Mars Gravity Assist", kNone, "2026-05-01T00:00:00Z", MLS::Upcoming, true, 499},
    {"psyche", "Psyche Orbit Insertion", kNone, "2029-08-01T00:00:00Z", MLS::Upcoming, true, kNone},
    {"juno", "Jupiter Orbit Insertion", kNone, "2016-07-05T03:53:00Z", MLS::Completed, false,
     kNone},
    {"juno", "Europa Flyby", kNone, "2022-09-29T00:00:00Z", MLS::Completed, false, kNone},
    {"juno", "Io Flybys", kNone, "2024-02-03T00:00:00Z", MLS::Completed, false, kNone},
    {"juno", "End of Mission", kNone, "2025-09-22T00:00:00Z", MLS::Completed, false, kNone},
};

TEST(BundledMissionsTest, MilestonesMatchTheCatalogueTableInTextOrder) {
    // Flattens the milestones of all missions into one list that lines up with the table. The
    // pointers refer into missions, which therefore has to stay alive and unchanged while they are
    // used.
    std::vector<std::pair<std::string, const Milestone*>> all;
    const std::vector<Mission> missions = load_bundled_missions();
    for (const Mission& m : missions)
        for (const Milestone& ms : m.milestones) all.emplace_back(m.id, &ms);
    ASSERT_EQ(all.size(), std::size(kMilestones));
    for (size_t i = 0; i < all.size(); ++i) {
        const MilestoneRow& row = kMilestones[i];
        const Milestone& ms = *all[i].second;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(all[i].first, row.mission);
        EXPECT_EQ(ms.name, row.name);
        // Compares optionals: an absent value equals only an absent one, so a missing time that
        // loaded as 0 would fail. Whole seconds of this size are exact in a double, so no
        // tolerance is needed.
        EXPECT_EQ(ms.met_seconds, row.met_seconds);
        EXPECT_EQ(ms.date, row.date ? std::optional(utc(row.date)) : std::nullopt);
        EXPECT_EQ(ms.status, row.status);
        EXPECT_EQ(ms.notify, row.notify);
        EXPECT_EQ(ms.horizons_approach_naif, row.horizons_approach_naif);
        EXPECT_GT(characters(ms.description), 30u);
        EXPECT_LT(characters(ms.description), 240u);
    }
    // "Launch" has the present value 0.0, not an absent one.
    ASSERT_TRUE(missions[0].milestones[0].met_seconds.has_value());
    EXPECT_EQ(*missions[0].milestones[0].met_seconds, 0.0);
}

TEST(BundledMissionsTest, TwoLoadsAreEqualAndShareNothing) {
    std::vector<Mission> a = load_bundled_missions();
    const std::vector<Mission> b = load_bundled_missions();
    EXPECT_EQ(a, b);
    // Different buffer addresses show that the second load made its own strings. The change below
    // then checks the same for a nested milestone, whose name in b must stay as loaded.
    EXPECT_NE(a[0].description.data(), b[0].description.data());
    a[0].milestones[0].name = "changed";
    EXPECT_EQ(b[0].milestones[0].name, "Launch");
}

TEST(BundledMissionsTest, AnEmptyListLoads) {
    // A list without missions is valid and returns normally, and the line end behind it is
    // accepted.
    EXPECT_TRUE(load_catalogue_or_stop("[]\r\n").empty());
}

TEST(BundledMissionsDeathTest, ABrokenCatalogueStopsWithStatus101AndTheDiagnosticForm) {
    EXPECT_EXIT(load_catalogue_or_stop("[]\r\n[]\r\n"), ::testing::ExitedWithCode(101),
                R"(bundled missions\.json should be valid: )"
                R"(Error\("trailing characters", line: 2, column: 1\))");
    // The object has an id but no name. The expected text stops after the comma, so the reported
    // position is left open here.
    EXPECT_EXIT(load_catalogue_or_stop("[{\"id\": \"x\"}]"), ::testing::ExitedWithCode(101),
                R"(bundled missions\.json should be valid: Error\("missing field `name`", )");
}

}  // namespace
}  // namespace vantorel
