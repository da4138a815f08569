/*
 * Checks how a JSON list of missions becomes Mission records, and which message and position come
 * out when it does not. One sample mission exists in two spellings, as an object and as positional
 * values, and both must equal the same expected record. Most tests edit the object spelling, wrap
 * it into a list and compare the outcome with that record or with the error text. Columns in the
 * expected errors are computed from the input, so they depend on the lists being joined without
 * blanks. Reading is all or nothing: one bad record fails the whole list.
 */
#include "missions/mission_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/mission_list_reader.hpp"

namespace vantorel {
namespace {

// One mission in object form; members are replaced or removed by text edits in the tests.
constexpr const char* kMission =
    R"({"id":"m1","name":"Probe","agency":"NASA/JPL","spacecraft":"Craft","naif_id":-31,)"
    R"("dsn_target_name":"PRB","status":"active","mission_type":"flyby",)"
    R"("launch_date":"2024-03-01T13:00:00+0100","launch_vehicle":"LV","launch_site":"LS",)"
    R"("destination":"Jupiter","end_date":null,"description":"An overview.","image_url":null,)"
    R"("info_url":"https://example.org/m1","reference_frame":"sun_centered",)"
    R"("crew":[{"name":"N","role":"Commander","agency":"A","nationality":"X","bio":"B",)"
    R"("image_url":null}],)"
    R"("milestones":[{"name":"Launch","description":"d","met_seconds":0,"date":null,)"
    R"("status":"completed","notify":false}]})";

// The same mission as positional values.
constexpr const char* kPositional =
    R"(["m1","Probe","NASA/JPL","Craft",-31,"PRB","active","flyby","2024-03-01T13:00:00+0100",)"
    R"("LV","LS","Jupiter",null,"An overview.",null,"https://example.org/m1","sun_centered",)"
    R"([["N","Commander","A","X","B",null]],[["Launch","d",0,null,"completed",false]]])";

// Must be kept in step with both sample texts above. The launch time is 12:00 here because the
// samples say 13:00 with an offset of +0100, and reading converts to UTC. Optionals that the
// samples give as null are left unset.
Mission expected_mission() {
    Mission m;
    m.id = "m1";
    m.name = "Probe";
    m.agency = "NASA/JPL";
    m.spacecraft = "Craft";
    m.naif_id = -31;
    m.dsn_target_name = "PRB";
    m.status = MissionStatus::Active;
    m.mission_type = MissionType::Flyby;
    m.launch_date = *make_utc(2024, 3, 1, 12, 0, 0);
    m.launch_vehicle = "LV";
    m.launch_site = "LS";
    m.destination = "Jupiter";
    m.description = "An overview.";
    m.info_url = "https://example.org/m1";
    m.reference_frame = ReferenceFrame::SunCentered;
    m.crew.push_back(CrewMember{"N", "Commander", "A", "X", "B", std::nullopt});
    // The last value has no counterpart in the samples, whose milestones carry six entries; it
    // stays empty after reading.
    m.milestones.push_back(Milestone{"Launch", "d", 0.0, std::nullopt, MilestoneStatus::Completed,
                                     false, std::nullopt});
    return m;
}

// kMission with `from` replaced by `to` (the text must occur).
std::string edit(std::string text, std::string_view from, std::string_view to) {
    // Only the first occurrence is replaced. For image_url that is the mission's own, since the
    // crew member's comes later in the text. If the text is missing, the test is marked as failed
    // and goes on with the unedited input.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A size above 1 means that a mission already follows the opening bracket, so a comma is due. The
// first mission starts at column 2, which the column sums in the tests build on.
std::string list_of(const std::vector<std::string>& missions) {
    std::string out = "[";
    for (const auto& m : missions) out += (out.size() > 1 ? "," : "") + m;
    return out + "]";
}

// Unexpected success also comes back as text, so a comparison fails with a readable message and
// error() is not called on a good result.
std::string error_of(std::string_view text) {
    auto list = parse_mission_list(text);
    return list ? "no error" : list.error().display();
}

// Besides the two spellings, this covers an object without its end_date key, and one without
// image_url that has an unknown notify key holding nested arrays. All four must give the same
// record.
TEST(ReadMission, ObjectAndPositionalFormsGiveTheSameMission) {
    for (const std::string& input : {std::string(kMission), std::string(kPositional),
                                     edit(kMission, R"("end_date":null,)", ""),
                                     edit(edit(kMission, R"("image_url":null,)", ""),
                                          R"("id":"m1",)", R"("id":"m1","notify":[[[]]],)")}) {
        json::Reader r(input, json::Encoding::Text);
        auto m = read_mission(r);
        ASSERT_TRUE(m) << input << "\n" << m.error().display();
        EXPECT_EQ(*m, expected_mission());
        // The reader must have consumed the whole value and nothing may be left over.
        EXPECT_TRUE(r.at_end());
    }
}

TEST(ParseMissionList, ReadsAllThreeEntryPointsAlike) {
    // Blanks, tabs and line breaks around values are allowed, and one list may mix both spellings.
    const std::string text = " \t\r\n[" + std::string(kMission) + ",\n" + kPositional + "] \n";
    for (auto parse :
         {parse_mission_list, parse_mission_list_from_text, parse_mission_list_from_bytes}) {
        auto list = parse(text);
        ASSERT_TRUE(list) << list.error().display();
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ((*list)[0], expected_mission());
        EXPECT_EQ((*list)[1], expected_mission());
    }
    for (const char* empty : {"[]", " [ \t\r\n] \n"}) {
        auto list = parse_mission_list(empty);
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->empty());
    }
}

// The column counts the bytes consumed on the line, starting from 1. In "[null]" the null is read
// to its end before it is refused, giving column 5, while for "{}" the brace has only been looked
// at, giving column 0. In "[{}{}]" the missing id of the first object is reported at its closing
// brace, before the missing comma can matter.
TEST(ParseMissionList, DocumentErrors) {
    const std::string good = list_of({kMission});
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  ", "EOF while parsing a value at line 1 column 2"},
        {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
        {"null", "invalid type: null, expected a sequence at line 1 column 4"},
        {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
        {good + " x", "trailing characters at line 1 column " + std::to_string(good.size() + 2)},
        {"[]]", "trailing characters at line 1 column 3"},
        {"[null]", "invalid type: null, expected struct Mission at line 1 column 5"},
        {"[1]", "invalid type: integer `1`, expected struct Mission at line 1 column 2"},
        {"[\"m\"]", "invalid type: string \"m\", expected struct Mission at line 1 column 4"},
        {"[x]", "expected value at line 1 column 2"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[" + std::string(kMission), "EOF while parsing a list at line 1 column " +
                                          std::to_string(std::string(kMission).size() + 1)},
        {"[" + std::string(kMission) + ",", "EOF while parsing a value at line 1 column " +
                                                std::to_string(std::string(kMission).size() + 2)},
        {"[" + std::string(kMission) + ",]",
         "trailing comma at line 1 column " + std::to_string(std::string(kMission).size() + 3)},
        {"[{}{}]", "missing field `id` at line 1 column 3"},
        {"[{\"id\" 1}]", "expected `:` at line 1 column 8"},
        {"[{", "EOF while parsing an object at line 1 column 2"},
        {"[{\"id\":\"a\",", "EOF while parsing a value at line 1 column 11"},
        {"[[]]", "invalid length 0, expected struct Mission with 19 elements at line 1 column 3"},
    };
    // Each input is added to the failure message, as several cases differ by a single character.
    for (const auto& c : cases) EXPECT_EQ(error_of(c.input), c.expected) << c.input;
}

// Errors come in reading order. A repeated key fails at its closing quote, column 15 in the first
// case, before its value 5 is looked at. Missing fields show up at the closing brace, and when
// name and naif_id are both absent, name is the one reported. Keys and variants are
// case-sensitive, so "ID" is just an unknown key and "Active" an unknown variant. A naif_id of
// -31.0 is refused even though its value is whole.
TEST(ParseMissionList, RecordErrorsAndTheirPositions) {
    const std::string mission = kMission;
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {R"([{"id":"a","id":5}])", "duplicate field `id` at line 1 column 15"},
        {edit(mission, R"("info_url":"https://example.org/m1")", R"("image_url":"x")"),
         "duplicate field `image_url` at line 1 column " +
             std::to_string(mission.find(R"("info_url")") + 12)},
        {R"([{"ID":"a"}])", "missing field `id` at line 1 column 11"},
        {R"([{"agency":"a"}])", "missing field `id` at line 1 column 15"},
        {edit(mission, R"("name":"Probe",)", ""), "missing field `name`"},
        {edit(edit(mission, R"("name":"Probe",)", ""), R"("naif_id":-31,)", ""),
         "missing field `name`"},
        {edit(mission, R"("crew")", R"("Crew")"), "missing field `crew`"},
        {edit(mission, R"("crew":[)", R"("crew":[null,)"),
         "invalid type: null, expected struct CrewMember"},
        {edit(
             mission,
             R"("crew":[{"name":"N","role":"Commander","agency":"A","nationality":"X","bio":"B","image_url":null}])",
             R"("crew":null)"),
         "invalid type: null, expected a sequence"},
        {edit(mission, R"("status":"active")", R"("status":null)"), "expected value"},
        {edit(mission, R"("status":"active")", R"("status":"Active")"),
         "unknown variant `Active`, expected one of `pre_launch`, `active`, `cruise`, `orbit`, "
         "`extended`, `completed`, `lost`"},
        {edit(mission, R"("naif_id":-31)", R"("naif_id":-31.0)"),
         "invalid type: floating point `-31.0`, expected i32"},
        {edit(mission, "2024-03-01T13:00:00+0100", "2024-02-30T00:00:00Z"),
         "input is out of range"},
        {edit(mission, R"("launch_date":"2024-03-01T13:00:00+0100")", R"("launch_date":null)"),
         "invalid type: null, expected an RFC 3339 formatted date and time string"},
        {edit(mission, R"("name":"Probe")", R"("name":"Probe"   "x")"), "expected `,` or `}`"},
    };
    // An input that starts with a bracket is a complete list; the others are single objects and
    // are wrapped first.
    for (const auto& c : cases) {
        // Cases given without a position check the message only.
        std::string got = error_of(c.input[0] == '[' ? c.input : list_of({c.input}));
        if (c.expected.find(" at line") == std::string::npos)
            got = got.substr(0, got.find(" at line"));
        EXPECT_EQ(got, c.expected) << c.input;
    }
}

TEST(ParseMissionList, OneBadMissionAmongGoodOnesFailsTheWholeList) {
    // Thirteen good missions come first, to show that records already read are not returned once a
    // later one fails.
    std::vector<std::string> missions(13, kMission);
    missions.push_back(edit(
        kMission,
        R"("crew":[{"name":"N","role":"Commander","agency":"A","nationality":"X","bio":"B","image_url":null}],)",
        ""));
    // The text ends in "}]", so the brace of the last record sits at column size - 1.
    const std::string text = list_of(missions);
    // The missing crew is named at the last record's closing brace.
    EXPECT_EQ(error_of(text),
              "missing field `crew` at line 1 column " + std::to_string(text.size() - 1));

    // A milestone without notify fails the mission and the list at that milestone's brace.
    const std::string bad_milestone =
        edit(kMission, R"("notify":false}])",
             R"("notify":false},{"name":"x","description":"y","status":"upcoming"}])");
    const std::string text2 = list_of({kMission, bad_milestone});
    // The search text is 11 characters long and ends in the brace. Adding 11 to its zero-based
    // index therefore gives the one-based column of that brace.
    const size_t brace = text2.rfind(R"("upcoming"})") + 11;
    EXPECT_EQ(error_of(text2), "missing field `notify` at line 1 column " + std::to_string(brace));
}

TEST(ParseMissionList, PositionalMissionLengths) {
    const std::string positional = kPositional;
    // Cuts the text before the milestones, the nineteenth value, and closes the array again. The
    // error is placed at that closing bracket, one column further than in the mission alone
    // because of the list's own bracket.
    const std::string eighteen = positional.substr(0, positional.rfind(",[[\"Launch\"")) + "]";
    EXPECT_EQ(error_of(list_of({eighteen})),
              "invalid length 18, expected struct Mission with 19 elements at line 1 column " +
                  std::to_string(eighteen.size() + 1));
    // The reader takes nineteen values and then expects the array to end. The error points at the
    // extra 7, behind its comma: the list's bracket shifts it by one, which makes its column equal
    // to the size of the mission text.
    const std::string twenty = positional.substr(0, positional.size() - 1) + ",7]";
    EXPECT_EQ(error_of(list_of({twenty})),
              "trailing characters at line 1 column " + std::to_string(twenty.size()));
}

// Skipping an unknown value must not count against the nesting limit, so 500 levels pass. The
// unknown key also appears twice, which is allowed; a known key would fail as a duplicate.
TEST(ParseMissionList, UnknownKeysAreSkippedEvenWhenDeeperThanTheBudget) {
    const std::string deep = std::string(500, '[') + std::string(500, ']');
    const std::string m = edit(kMission, R"("id":"m1",)",
                               R"("notify":)" + deep + R"(,"id":"m1","notify":)" + deep + ",");
    auto list = parse_mission_list(list_of({m}));
    ASSERT_TRUE(list) << list.error().display();
    EXPECT_EQ(list->front(), expected_mission());
}

TEST(ParseMissionList, ByteInputChecksUtf8OfReadStringsOnly) {
    const std::string bad_name = list_of({edit(kMission, R"("Probe")", "\"Pr\xFFobe\"")});
    // The index of "obe" plus 4 is the one-based column of the closing quote, so the string is
    // read to its end before its encoding is judged.
    const size_t quote = bad_name.find("obe\"") + 4;
    EXPECT_EQ(parse_mission_list_from_bytes(bad_name).error().display(),
              "invalid unicode code point at line 1 column " + std::to_string(quote));
    // The text entry point does not check the encoding, so its caller has to supply valid UTF-8.
    EXPECT_TRUE(parse_mission_list_from_text(bad_name));
    // The bad byte now sits inside the value of an unknown key. Skipped strings are not checked,
    // so even the byte entry point accepts the list.
    const std::string bad_skipped =
        list_of({edit(kMission, R"("id":"m1",)", "\"x\":[\"\xFF\"],\"id\":\"m1\",")});
    EXPECT_TRUE(parse_mission_list_from_bytes(bad_skipped));
}

// A missing key and an explicit null both leave the optional unset, but an empty string is a value
// and must arrive as one. Code that uses image_url therefore has to expect an empty text as well.
TEST(ParseMissionList, OptionalFieldsAbsentOrNullAreNone) {
    const std::string absent = edit(edit(kMission, R"("image_url":null,)", ""),
                                    R"("info_url":"https://example.org/m1",)", "");
    const std::string nulls =
        edit(kMission, R"("info_url":"https://example.org/m1")", R"("info_url":null)");
    for (const std::string& m : {absent, nulls}) {
        auto list = parse_mission_list(list_of({m}));
        ASSERT_TRUE(list) << list.error().display();
        const Mission& got = list->front();
        EXPECT_FALSE(got.end_date);
        EXPECT_FALSE(got.image_url);
        EXPECT_FALSE(got.info_url);
    }
    auto empty_text =
        parse_mission_list(list_of({edit(kMission, R"("image_url":null)", R"("image_url":"")")}));
    ASSERT_TRUE(empty_text);
    EXPECT_EQ(empty_text->front().image_url, std::optional<std::string>(""));
}

// Every cut of a valid document and every overwritten byte must end in a value or one error,
// never a crash or a read past the input (the sanitizer build checks the latter).
TEST(ParseMissionList, DamagedInputEndsInOneErrorWithoutPartialResults) {
    const std::string text = list_of({kMission, kPositional});
    // The loop stops short of the full text. Each shorter piece lacks at least the list's closing
    // bracket, so success would mean that a truncated list was accepted.
    for (size_t n = 0; n < text.size(); ++n) {
        const std::string cut = text.substr(0, n);
        auto list = parse_mission_list_from_bytes(cut);
        ASSERT_FALSE(list) << n;
        EXPECT_GE(list.error().line, 1u);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // These bytes either belong to the JSON syntax, such as quote, backslash and brackets, or
        // are invalid at many places, such as NUL and 0xFF.
        for (const char c : {'x', '"', '\\', '\0', '\xFF', ']', '{', ','}) {
            std::string damaged = text;
            damaged[i] = c;
            auto list = parse_mission_list_from_bytes(damaged);
            // Some replacements do no harm, for example an x inside a name, so success is allowed
            // here. It must then still deliver both missions and not a shortened list.
            if (list) {
                EXPECT_EQ(list->size(), 2u);
            } else {
                EXPECT_GE(list.error().line, 1u);
                // The text is a single line, so a column beyond its length would mean that the
                // reader had counted past the input.
                EXPECT_LE(list.error().column, damaged.size());
            }
        }
    }
}

}  // namespace
}  // namespace vantorel
