/*
 * Checks how JSON text becomes one of four enumerations and how a value becomes its word again.
 * Each case builds a json::Reader over a short text, hands it to the read function of one
 * enumeration, and compares either the value or the error. The error cases fix both the wording
 * and the column, so they also pin how far the reader has moved when it gives up. The round trip
 * at the end ties word() and the read functions together, so a word changed on one side alone
 * fails.
 */
#include "missions/enum_words.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorel {
namespace {

// The words appear in the order in which the error message lists them. A new or reordered status
// changes this text as well.
constexpr const char* kStatuses =
    "one of `pre_launch`, `active`, `cruise`, `orbit`, `extended`, `completed`, `lost`";

// Folds success and failure into one string, so that a single table can hold both: the word of the
// value read, or the error with its position.
std::string read_status(std::string_view input) {
    json::Reader r(input, json::Encoding::Text);
    auto v = read_mission_status(r);
    return v ? std::string(word(*v)) : v.error().display();
}

TEST(EnumWords, StringAndObjectForms) {
    // The tail shared by the unknown word errors; a case adds just the column. That is the column
    // of the closing quote, so "Active" with its quotes gives 8.
    const std::string unknown = std::string(", expected ") + kStatuses + " at line 1 column ";
    // The column depends on what was consumed. In {"orbit":1} the number is read first and ends at
    // column 10, but in {"orbit":[]} the bracket at column 10 is only looked at, so the error says
    // 9.
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"\"active\"", "active"},
        {" \"\\u0061ctive\"", "active"},
        {"{\"orbit\":null}", "orbit"},
        {" {\t\"orbit\"\r\n:  null\n}", "orbit"},
        {"\"Active\"", "unknown variant `Active`" + unknown + "8"},
        {"\" active\"", "unknown variant ` active`" + unknown + "9"},
        {"\"active \"", "unknown variant `active `" + unknown + "9"},
        {"\"\"", "unknown variant ``" + unknown + "2"},
        {"{\"Orbit\":null}", "unknown variant `Orbit`" + unknown + "8"},
        {"{\"orbit\":1}", "invalid type: integer `1`, expected unit at line 1 column 10"},
        {"{\"orbit\":true}", "invalid type: boolean `true`, expected unit at line 1 column 13"},
        {"{\"orbit\":[]}", "invalid type: sequence, expected unit at line 1 column 9"},
        {"{\"orbit\":nul}", "expected ident at line 1 column 13"},
        {"{\"orbit\":nu", "EOF while parsing a value at line 1 column 11"},
        {"{\"orbit\":null,\"cruise\":null}", "expected value at line 1 column 13"},
        {"{\"orbit\":null ,", "expected value at line 1 column 14"},
        {"{\"orbit\":null", "EOF while parsing an object at line 1 column 13"},
        {"{\"orbit\" null}", "expected `:` at line 1 column 10"},
        {"{\"orbit\"", "EOF while parsing an object at line 1 column 8"},
        {"{\"orbit\":", "EOF while parsing a value at line 1 column 9"},
        {"{\"orbit\":}", "expected value at line 1 column 10"},
        {"{1:null}", "invalid type: integer `1`, expected variant identifier at line 1 column 2"},
        {"{}", "expected value at line 1 column 2"},
        {"{", "EOF while parsing a value at line 1 column 1"},
        {"null", "expected value at line 1 column 1"},
        {"3", "expected value at line 1 column 1"},
        {"true", "expected value at line 1 column 1"},
        {"[\"orbit\"]", "expected value at line 1 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"\"act", "EOF while parsing a string at line 1 column 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_status(c.input), c.expected) << c.input;
}

TEST(EnumWords, UnknownWordsListEachEnumeration) {
    json::Reader a("\"x\"", json::Encoding::Text);
    // The message field carries no line and column, unlike display(), so the text ends with the
    // list of words.
    EXPECT_EQ(read_mission_type(a).error().message,
              "unknown variant `x`, expected one of `crewed_lunar`, `interstellar`, "
              "`planetary_orbit`, `lagrange`, `flyby`, `heliocentric`, `kuiper_belt`");
    json::Reader b("\"x\"", json::Encoding::Text);
    EXPECT_EQ(read_reference_frame(b).error().message,
              "unknown variant `x`, expected one of `sun_centered`, `earth_centered`, "
              "`planet_centered`");
    json::Reader c("\"x\"", json::Encoding::Text);
    EXPECT_EQ(read_milestone_status(c).error().message,
              "unknown variant `x`, expected one of `completed`, `upcoming`, `in_progress`");
}

// The word "completed" exists in two enumerations. Nothing in the text tells them apart, so the
// read function that the caller picks settles the type.
TEST(EnumWords, TheMemberDecidesWhichEnumerationAWordBelongsTo) {
    json::Reader a("\"completed\"", json::Encoding::Text);
    EXPECT_EQ(read_mission_status(a).value(), MissionStatus::Completed);
    json::Reader b("\"completed\"", json::Encoding::Text);
    EXPECT_EQ(read_milestone_status(b).value(), MilestoneStatus::Completed);
}

// Enum can't be deduced from the arguments, so callers name it. The values must run from 0 to
// count - 1 without gaps, since each is made by a cast from the loop index.
template <class Enum, class ReadFn>
void expect_round_trip(int count, ReadFn read) {
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<Enum>(i);
        // A named string outlives the reader built on it, which matters if the reader keeps only a
        // view.
        const std::string text = "\"" + std::string(word(v)) + "\"";
        json::Reader r(text, json::Encoding::Bytes);
        auto back = read(r);
        // A failure here leaves this helper only; the calling test goes on with the next
        // enumeration.
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v) << text;
        // The closing quote must be consumed too, or a caller reading a larger document would
        // continue in the wrong place.
        EXPECT_TRUE(r.at_end());
    }
}

// The counts are written by hand. After adding an enumerator, raise its count here, or the new
// value goes untested.
TEST(EnumWords, EveryWordReadsBackAsItsVariant) {
    expect_round_trip<MissionType>(7, read_mission_type);
    expect_round_trip<MissionStatus>(7, read_mission_status);
    expect_round_trip<ReferenceFrame>(3, read_reference_frame);
    expect_round_trip<MilestoneStatus>(3, read_milestone_status);
    // The round trip would still pass if both directions shared a misspelling, so two words are
    // compared with literal text.
    EXPECT_EQ(word(MissionType::KuiperBelt), "kuiper_belt");
    EXPECT_EQ(word(MissionStatus::PreLaunch), "pre_launch");
}

}  // namespace
}  // namespace vantorel
