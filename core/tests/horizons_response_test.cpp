// Reading the Horizons API reply: result and message texts, the other members gathered apart.
#include "horizons/horizons_response.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/real_data.hpp"

namespace vantorel {
namespace {

using json::Value;

// Parses a body that must be accepted. ASSERT cannot be used in a helper that returns a value, so
// a refused body is recorded as a failure and yields an empty HorizonsResponse for the caller's
// checks to run on. gtest evaluates the streamed error text only on failure.
HorizonsResponse read_ok(std::string_view body) {
    auto response = parse_horizons_response(body);
    EXPECT_TRUE(response.ok()) << body << ": " << response.error().display();
    return response.ok() ? std::move(response).value() : HorizonsResponse{};
}

TEST(HorizonsResponseTest, ResultMessageAndAbsentFields) {
    HorizonsResponse a = read_ok("{}");
    EXPECT_EQ(a.result, std::nullopt);
    EXPECT_EQ(a.message, std::nullopt);
    EXPECT_TRUE(a.extra.empty());

    HorizonsResponse b = read_ok(R"({"result":null,"message":null})");
    EXPECT_EQ(b.result, std::nullopt);
    EXPECT_EQ(b.message, std::nullopt);

    // An empty string is a present value and must stay distinct from nullopt.
    HorizonsResponse c = read_ok(R"({"message":""})");
    EXPECT_EQ(c.message, "");
    EXPECT_EQ(c.result, std::nullopt);

    HorizonsResponse d =
        read_ok(" \t{\"result\" : \"line\\nnext \\u00e9\", \"message\":\"no\"}\r\n");
    EXPECT_EQ(d.result, "line\nnext \xc3\xa9");
    EXPECT_EQ(d.message, "no");
}

TEST(HorizonsResponseTest, KeysAreMatchedAfterDecodingAndCaseSensitively) {
    // The first key decodes to "result" and fills the field. "Result" differs in case and the
    // third key has a NUL after "message", so both land in extra, where a number or a boolean is
    // no type error.
    HorizonsResponse r = read_ok(R"({"\u0072esult":"a","Result":1,"message\u0000":true})");
    EXPECT_EQ(r.result, "a");
    EXPECT_EQ(r.message, std::nullopt);
    ASSERT_EQ(r.extra.size(), 2u);
    EXPECT_EQ(r.extra.at("Result"), Value{uint64_t{1}});
    // The length is given because a std::string made from the bare literal would end at the NUL
    // and look up "message" instead.
    EXPECT_EQ(r.extra.at(std::string("message\0", 8)), Value{true});
}

TEST(HorizonsResponseTest, OtherMembersAreReadWholeAndTheLastRepeatWins) {
    // Adjacent literals join into one body. A repeated "x" is accepted, whereas the Failures test
    // shows a repeated "result" or "message" refused.
    HorizonsResponse r = read_ok(
        R"({"x":1,"x":2,"result":"r","signature":{"version":"1.2","source":"API"},)"
        R"("n":[-5,1.5,18446744073709551615,-0,-9223372036854775808,1e-400,null,false,"s",[]],)"
        R"("o":{"b":{},"a":{"k":1,"k":[2]}}})");
    EXPECT_EQ(r.result, "r");
    ASSERT_EQ(r.extra.size(), 4u);
    EXPECT_EQ(r.extra.at("x"), Value{uint64_t{2}});
    // Ordered by key, whatever the order of arrival.
    std::string keys;
    for (const auto& [k, v] : r.extra) keys += k + ";";
    EXPECT_EQ(keys, "n;o;signature;x;");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(r.extra.at("signature"),
              (Value{json::Object{{"source", Value{std::string("API")}},
                                  {"version", Value{std::string("1.2")}}}}));
    // Integers without a minus sign are held as uint64_t and negative ones as int64_t, so both
    // 64-bit extremes survive. 1e-400 is too small for a double and becomes 0.0, not an error.
    const json::Array expected{Value{int64_t{-5}},
                               Value{1.5},
                               Value{std::numeric_limits<uint64_t>::max()},
                               Value{-0.0},
                               Value{std::numeric_limits<int64_t>::min()},
                               Value{0.0},
                               Value{nullptr},
                               Value{false},
                               Value{std::string("s")},
                               Value{json::Array{}}};
    EXPECT_EQ(r.extra.at("n"), Value{expected});
    const auto& n = std::get<json::Array>(r.extra.at("n").data);
    // Equality alone would accept a plain zero here, since -0.0 == 0.0 holds.
    EXPECT_TRUE(std::signbit(std::get<double>(n[3].data)));  // -0 is the float -0.0
    // The last repeat wins in nested objects too: "k" ends as [2], not 1.
    EXPECT_EQ(r.extra.at("o"),
              (Value{json::Object{
                  {"a", Value{json::Object{{"k", Value{json::Array{Value{uint64_t{2}}}}}}}},
                  {"b", Value{json::Object{}}}}}));
}

TEST(HorizonsResponseTest, Failures) {
    struct Case {
        std::string body;
        const char* display;
    };
    // Columns count bytes, and a newline resets them to 0. A repeated field is refused before its
    // colon is looked for, and a null first value still counts as the first occurrence. In the
    // "message" case the second key ends at column 24, but the error says 26 because the space and
    // closing brace have been consumed by then.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {" \r\n ", "EOF while parsing a value at line 2 column 1"},
        {"\xef\xbb\xbf{}", "expected value at line 1 column 1"},
        {"[]", "invalid type: sequence, expected struct HorizonsResponse at line 1 column 0"},
        {"null", "invalid type: null, expected struct HorizonsResponse at line 1 column 4"},
        {R"("x")",
         "invalid type: string \"x\", expected struct HorizonsResponse at line 1 column 3"},
        {R"({"result":"a","result":"b"})", "duplicate field `result` at line 1 column 22"},
        {R"({"result":null,"result":"x"})", "duplicate field `result` at line 1 column 23"},
        {R"({"message":"a","message" })", "duplicate field `message` at line 1 column 26"},
        {R"({"result":5})", "invalid type: integer `5`, expected a string at line 1 column 11"},
        {R"({"message":[1]})", "invalid type: sequence, expected a string at line 1 column 11"},
        {R"({"result":tru})", "expected ident at line 1 column 14"},
        {R"({"result":"a"}x)", "trailing characters at line 1 column 15"},
        {R"({"result":"a"}{})", "trailing characters at line 1 column 15"},
        {"{\"result\":\"\xff\"}", "invalid unicode code point at line 1 column 13"},
        {"{\"x\":[\"\xff\"]}", "invalid unicode code point at line 1 column 9"},
        {"{\"x\xc3\":1}", "invalid unicode code point at line 1 column 5"},
        {R"({"x":[1,]})", "trailing comma at line 1 column 9"},
        {R"({"x":{"a":1,}})", "trailing comma at line 1 column 13"},
        {R"({"a":1,})", "trailing comma at line 1 column 8"},
        {R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
        {R"({"result":"a" "message":"b"})", "expected `,` or `}` at line 1 column 15"},
        {R"({1:2})", "key must be a string at line 1 column 2"},
        {R"({"a" 1})", "expected `:` at line 1 column 6"},
        {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
        {R"({"x":[1)", "EOF while parsing a list at line 1 column 7"},
        {R"({"x":[1,)", "EOF while parsing a value at line 1 column 8"},
        {R"({"result":"abc)", "EOF while parsing a string at line 1 column 14"},
        {R"({"result":"a\q"})", "invalid escape at line 1 column 14"},
        {R"({"x":01})", "invalid number at line 1 column 7"},
        {R"({"x":1e400})", "number out of range at line 1 column 10"},
        {R"({"x":+1})", "expected value at line 1 column 6"},
        {"{\"x\":\"a\nb\"}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
    };
    for (const auto& c : cases) {
        auto response = parse_horizons_response(c.body);
        ASSERT_FALSE(response.ok()) << c.body;
        EXPECT_EQ(response.error().display(), c.display) << c.body;
    }
}

TEST(HorizonsResponseTest, NestingBudgetCountsTheBodysOwnObject) {
    auto nested = [](size_t depth) {
        return "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // 126 arrays inside the body's object: 127 open at once.
    EXPECT_TRUE(parse_horizons_response(nested(126)).ok());
    // The 127th array is the 128th open level. Its bracket is byte 132: five bytes of {"x": and
    // then 127 brackets.
    auto deeper = parse_horizons_response(nested(127));
    ASSERT_FALSE(deeper.ok());
    EXPECT_EQ(deeper.error().display(), "recursion limit exceeded at line 1 column 132");

    // Opens 128 objects and closes none, so the limit must be reported before the end of input is
    // noticed.
    std::string objects = "{";
    for (int i = 0; i < 127; ++i) objects += "\"k\":{";
    auto too_deep = parse_horizons_response(objects);
    ASSERT_FALSE(too_deep.ok());
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded");
}

TEST(HorizonsResponseTest, CapturedEnvelope) {
    const auto body = testing::read_real_data(
        "horizons/horizons_mercury_bary_vt2_kms_2023_ENVELOPE-CONSTRUCTED.json");
    // The captured file is optional test data. The skip leaves the test, so the body is not
    // dereferenced below when it is missing.
    if (!body) GTEST_SKIP() << "captured replies not present";
    HorizonsResponse r = read_ok(*body);
    ASSERT_TRUE(r.result.has_value());
    // Horizons marks the start of its ephemeris table with $$SOE, so finding it shows that the
    // result text came through.
    EXPECT_NE(r.result->find("$$SOE"), std::string::npos);
    EXPECT_EQ(r.message, std::nullopt);
    EXPECT_EQ(r.extra.count("signature"), 1u);
}

}  // namespace
}  // namespace vantorel
