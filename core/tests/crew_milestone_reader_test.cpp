/*
 * Reads JSON text into milestone and crew records and compares either the record or the exact
 * error text, with its line and column. Both read_whole and error_of start from a fresh text-mode
 * json::Reader, so no position carries over from one case to the next. A record may be an object
 * with named members or an array with its values in field order, and lists of records are read
 * too. The expected columns are written out by hand, so changing the length of an input usually
 * moves them.
 */
#include "missions/crew_milestone_reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorel {
namespace {

// Takes the read function as a parameter, so record and list readers share one path. The reader is
// a local and gone on return, so whatever read returns has to stand without it.
template <class ReadFn>
auto read_whole(std::string_view input, ReadFn read) {
    json::Reader r(input, json::Encoding::Text);
    return read(r);
}

// A successful read becomes the text "no error", which matches no expected message. A case that
// wrongly succeeds then shows up as a plain string mismatch, and error() is not called on a good
// result.
template <class ReadFn>
std::string error_of(std::string_view input, ReadFn read) {
    auto v = read_whole(input, read);
    return v ? std::string("no error") : v.error().display();
}

// Left without its closing brace so that members can be appended. It is 49 characters long and
// lacks notify, and expected columns build on that: adding ,"notify": makes 59, so a bad value 1
// is reported at column 60.
constexpr const char* kBase = R"({"name":"a","description":"b","status":"upcoming")";

// The members text has to bring its own leading comma, since it is joined directly to the last
// member of kBase.
std::string milestone_with(std::string_view members) {
    return std::string(kBase) + std::string(members) + "}";
}

TEST(ReadMilestone, ObjectAndPositionalFormsGiveTheSameRecord) {
    const Milestone expected{
        "a", "b", std::nullopt, std::nullopt, MilestoneStatus::Upcoming, false, std::nullopt};
    // The six-element array leaves out the last optional value and still reads. In the last input
    // the keys are out of order, Name is skipped because it differs from name in case, and image
    // may appear twice because it is not a field of the record.
    for (const char* input :
         {R"({"name":"a","description":"b","status":"upcoming","notify":false})",
          R"(["a","b",null,null,"upcoming",false])", R"(["a","b",null,null,"upcoming",false,null])",
          R"( { "notify" : false , "status":"upcoming","Name":[1,{"x":2}],
                                   "description":"b","name":"a","date":null,"image":1,"image":2} )"}) {
        auto m = read_whole(input, read_milestone);
        ASSERT_TRUE(m) << input << ": " << m.error().display();
        EXPECT_EQ(*m, expected) << input;
    }
    // All seven fields are filled here, and met_seconds is written as an integer that has to
    // arrive as a floating point value.
    auto full = read_whole(
        milestone_with(R"(,"notify":true,"met_seconds":783948,"date":"2024-03-01T12:00:00Z",)"
                       R"("horizons_approach_naif":301)"),
        read_milestone);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->met_seconds, 783948.0);
    EXPECT_EQ(full->date, make_utc(2024, 3, 1, 12, 0, 0));
    EXPECT_EQ(full->horizons_approach_naif, 301);
    EXPECT_TRUE(full->notify);
}

TEST(ReadMilestone, FieldValues) {
    // Both limits of a signed 32-bit integer are accepted and one past the upper limit is an
    // invalid value, while 301.5 and -0 fail by type because both count as floating point. The
    // column is that of the bad value's last character: 49 for kBase, 15 for notify, 26 for the
    // comma, key and colon, and 10 digits make 100. The second status fails at its key, before its
    // null is looked at.
    const struct {
        const char* members;
        const char* expected;  // the horizons_approach_naif or met_seconds read, or the error
    } cases[] = {
        {R"(,"notify":false,"horizons_approach_naif":2147483647)", "2147483647"},
        {R"(,"notify":false,"horizons_approach_naif":-2147483648)", "-2147483648"},
        {R"(,"notify":false,"horizons_approach_naif":0)", "0"},
        {R"(,"notify":false,"horizons_approach_naif":null)", "none"},
        {R"(,"notify":false,"met_seconds":-12.75)", "-12.75"},
        {R"(,"notify":false,"horizons_approach_naif":2147483648)",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 100"},
        {R"(,"notify":false,"horizons_approach_naif":301.5)",
         "invalid type: floating point `301.5`, expected i32 at line 1 column 95"},
        {R"(,"notify":false,"horizons_approach_naif":-0)",
         "invalid type: floating point `-0.0`, expected i32 at line 1 column 92"},
        {R"(,"notify":1)", "invalid type: integer `1`, expected a boolean at line 1 column 60"},
        {R"(,"notify":null)", "invalid type: null, expected a boolean at line 1 column 63"},
        {R"(,"notify":"true")",
         "invalid type: string \"true\", expected a boolean at line 1 column 65"},
        {R"(,"notify":false,"status":null)", "duplicate field `status` at line 1 column 73"},
    };
    for (const auto& c : cases) {
        auto m = read_whole(milestone_with(c.members), read_milestone);
        // A met_seconds value takes precedence over horizons_approach_naif, so a case should set
        // only one of them.
        std::string got;
        if (!m) {
            got = m.error().display();
        } else if (m->met_seconds) {
            // std::to_string writes six decimals, so -12.75 comes out as -12.750000 and the
            // trailing zeros are cut to match the table. A whole number would keep its decimal
            // point.
            got = std::to_string(*m->met_seconds);
            got.erase(got.find_last_not_of('0') + 1);
        } else {
            got = m->horizons_approach_naif ? std::to_string(*m->horizons_approach_naif) : "none";
        }
        EXPECT_EQ(got, c.expected) << c.members;
    }
}

// A missing field or a wrong length is known only once the closing bracket has been read, so the
// column is that of the bracket: {} fails at column 2.
TEST(ReadMilestone, RecordErrorsArePlacedAfterTheClosingStep) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"{}", "missing field `name` at line 1 column 2"},
        {R"({"name":"a","description":"b","status":"upcoming"})",
         "missing field `notify` at line 1 column 50"},
        {R"({"name":"a","description":"b",  })", "trailing comma at line 1 column 33"},
        {R"(["a","b",null,null,"upcoming"])",
         "invalid length 5, expected struct Milestone with 7 elements at line 1 column 30"},
        {"[]", "invalid length 0, expected struct Milestone with 7 elements at line 1 column 2"},
        {"[ \n ]",
         "invalid length 0, expected struct Milestone with 7 elements at line 2 column 2"},
        {R"(["a","b",null,null,"upcoming",false,null,1])",
         "trailing characters at line 1 column 42"},
        {R"(["a","b",null,null,"upcoming",false,null,])", "trailing comma at line 1 column 42"},
        {R"(["a","b",null,null,"upcoming",false,null x])",
         "trailing characters at line 1 column 42"},
        {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 18"},
        {R"({"name":"a","name"  :"b"})", "duplicate field `name` at line 1 column 20"},
        {R"({"name":"a","name"})", "duplicate field `name` at line 1 column 19"},
        {R"({"name":"a","n\u0061me":[)", "duplicate field `name` at line 1 column 23"},
        {R"({"name":"a","description":"b","date":null,"date":null})",
         "duplicate field `date` at line 1 column 48"},
        {"5", "invalid type: integer `5`, expected struct Milestone at line 1 column 1"},
        {"null", "invalid type: null, expected struct Milestone at line 1 column 4"},
        {"\"m\"", "invalid type: string \"m\", expected struct Milestone at line 1 column 3"},
        {"{\"name\":\"a\" \"b\"}", "expected `,` or `}` at line 1 column 13"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"}", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.input, read_milestone), c.expected) << c.input;
}

TEST(ReadMilestone, UnknownKeysMayHoldAnythingNestedToAnyDepth) {
    // Skipping an unknown value must cope with 5000 arrays inside each other, and the same unknown
    // key may come twice. The input also writes status as an object, with the variant as its key
    // and null as its value.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const std::string input = R"({"extra":)" + deep + R"(,"name":"a","extra":)" + deep +
                              R"(,"description":"b","status":{"in_progress":null},"notify":true})";
    auto m = read_whole(input, read_milestone);
    ASSERT_TRUE(m) << m.error().display();
    EXPECT_EQ(m->status, MilestoneStatus::InProgress);
}

// Unlike a milestone, a crew member in array form has to list every value: the last may be null,
// but leaving it out gives the length error. In object form the optional member can be omitted.
TEST(ReadCrewMember, FormsAndErrors) {
    const CrewMember expected{"a", "b", "c", "d", "e", std::nullopt};
    for (const char* input : {R"({"name":"a","role":"b","agency":"c","nationality":"d","bio":"e"})",
                              R"(["a","b","c","d","e",null])"}) {
        auto c = read_whole(input, read_crew_member);
        ASSERT_TRUE(c) << input;
        EXPECT_EQ(*c, expected);
    }
    auto with_image = read_whole(R"(["a","b","c","d","e",""])", read_crew_member);
    ASSERT_TRUE(with_image);
    EXPECT_EQ(with_image->image_url, std::optional<std::string>(""));

    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {R"({"name":"a","role":"b","agency":"c","nationality":"d"})",
         "missing field `bio` at line 1 column 54"},
        {R"(["a","b","c","d","e"])",
         "invalid length 5, expected struct CrewMember with 6 elements at line 1 column 21"},
        {R"({"Name":"a"})", "missing field `name` at line 1 column 12"},
        {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
        {R"(["a","b","c","d","e",null,null])", "trailing characters at line 1 column 27"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(c.input, read_crew_member), c.expected) << c.input;
    }
}

TEST(ReadLists, ElementsInOrderAndTheFirstBadElementEndsTheList) {
    auto crew = read_whole(
        R"([{"name":"x","role":"r","agency":"a","nationality":"n","bio":"1"},
            ["x","r","a","n","2",null]])",
        read_crew_list);
    ASSERT_TRUE(crew);
    // This check is fatal because the lines below index both elements.
    ASSERT_EQ(crew->size(), 2u);
    EXPECT_EQ((*crew)[0].bio, "1");
    EXPECT_EQ((*crew)[1].bio, "2");

    // Columns count from the start of the input, not of the element: the outer bracket, a first
    // record of 36 characters and a comma take 38, and the 50 characters of the second record put
    // its missing notify at 88.
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"null", "invalid type: null, expected a sequence at line 1 column 4"},
        {" {}", "invalid type: map, expected a sequence at line 1 column 1"},
        {R"([["a","b",null,null,"upcoming",false],{"name":"a","description":"b","status":"upcoming"}])",
         "missing field `notify` at line 1 column 88"},
        {R"([["a","b",null,null,"upcoming",false],])", "trailing comma at line 1 column 39"},
        {R"([["a","b",null,null,"upcoming",false] ["a"]])",
         "expected `,` or `]` at line 1 column 39"},
        {R"([["a","b",null,null,"upcoming",false])",
         "EOF while parsing a list at line 1 column 37"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(c.input, read_milestone_list), c.expected) << c.input;
    }
    // Blank space between the brackets is not an element, so this succeeds with an empty list.
    auto empty = read_whole("[ ]", read_milestone_list);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace vantorel
