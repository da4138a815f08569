// The value readers, the syntax steps and skip_value over text and byte input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/number_format.hpp"
#include "json/reader.hpp"
#include "json/skip.hpp"
#include "json/value_readers.hpp"

namespace vantorel::json {
namespace {

// The show overloads turn each reader's result into text, so one table type can hold the expected
// outcome of any reader, success or error.
std::string show(const std::string& v) {
    return v;
}
std::string show(int32_t v) {
    return std::to_string(v);
}
std::string show(bool v) {
    return v ? "true" : "false";
}
// append_f64 keeps a fraction or an exponent, so a double shows as "421200.0" and cannot pass for
// an integer.
std::string show(double v) {
    std::string out;
    append_f64(out, v);
    return out;
}
std::string show(Unit) {
    return "ok";
}
// The overloads above must stay declared before this template. Argument-dependent lookup does not
// search this namespace for types such as std::string or double, so later ones would not be found.
// The prefix keeps a present empty string, "some ", apart from "none".
template <class T>
std::string show(const std::optional<T>& v) {
    return v ? "some " + show(*v) : "none";
}

// Reads one value from `input` and shows it, or the error's display form.
template <class ReadFn>
std::string read_as(std::string_view input, ReadFn read, Encoding encoding = Encoding::Text) {
    // Reads the first value only. Input left after it is not looked at, since finish is not called
    // here.
    Reader r(input, encoding);
    auto v = read(r);
    if (!v) return v.error().display();
    return show(*v);
}

// The expected text is either the shown value or the error's display form.
struct Case {
    std::string input;
    std::string expected;
};

void expect_all(const std::vector<Case>& cases, auto read, Encoding encoding = Encoding::Text) {
    for (const Case& c : cases) EXPECT_EQ(read_as(c.input, read, encoding), c.expected) << c.input;
}

TEST(ReadError, DisplayAndDiagnosticForms) {
    // The fields are message, line and column. The diagnostic form puts the message in quotes and
    // escapes the quotes inside it.
    const ReadError e{"invalid type: string \"yes\", expected a boolean", 1, 5};
    EXPECT_EQ(e.display(), "invalid type: string \"yes\", expected a boolean at line 1 column 5");
    EXPECT_EQ(
        e.diagnostic(),
        "Error(\"invalid type: string \\\"yes\\\", expected a boolean\", line: 1, column: 5)");
    // A line of 0 means no position is known, and the display is then the message alone.
    EXPECT_EQ((ReadError{"expected value", 0, 0}).display(), "expected value");
}

// An integer that fits 64 bits but not i32 is an invalid value: 2147483648 is one past the
// maximum. Anything read as floating point is an invalid type, even when whole, like 5.0 or 1E1.
// That includes -0 and integers beyond 64 bits, such as 18446744073709551616, which is 2^64.
TEST(ReadI32, RangesKindsAndPositions) {
    // A refused scalar has been consumed, so its error stands at its last byte. A sequence or map
    // is refused at its opening bracket, unconsumed, which gives column 0. For a wrong byte the
    // column includes that byte: "01" fails at 2. Form feed is not JSON white space, and a byte
    // order mark is refused too. The mark's literal is split from the "1", which the hex escape
    // would otherwise swallow.
    expect_all(
        {
            {"2147483647", "2147483647"},
            {"-2147483648", "-2147483648"},
            {" \t\r\n42", "42"},
            {"0", "0"},
            {"5.0", "invalid type: floating point `5.0`, expected i32 at line 1 column 3"},
            {"5e0", "invalid type: floating point `5.0`, expected i32 at line 1 column 3"},
            {"1E1", "invalid type: floating point `10.0`, expected i32 at line 1 column 3"},
            {"-0", "invalid type: floating point `-0.0`, expected i32 at line 1 column 2"},
            {"1.5", "invalid type: floating point `1.5`, expected i32 at line 1 column 3"},
            {"2147483648", "invalid value: integer `2147483648`, expected i32 at line 1 column 10"},
            {"-2147483649",
             "invalid value: integer `-2147483649`, expected i32 at line 1 column 11"},
            {"3000000000", "invalid value: integer `3000000000`, expected i32 at line 1 column 10"},
            {"18446744073709551615",
             "invalid value: integer `18446744073709551615`, expected i32 at line 1 column 20"},
            {"18446744073709551616",
             "invalid type: floating point `1.8446744073709552e+19`, expected i32 at line 1 column "
             "20"},
            {"-9223372036854775808",
             "invalid value: integer `-9223372036854775808`, expected i32 at line 1 column 20"},
            {"-9223372036854775809",
             "invalid type: floating point `-9.223372036854776e+18`, expected i32 at line 1 column "
             "20"},
            {"\"5\"", "invalid type: string \"5\", expected i32 at line 1 column 3"},
            {"null", "invalid type: null, expected i32 at line 1 column 4"},
            {"true", "invalid type: boolean `true`, expected i32 at line 1 column 4"},
            {"[1]", "invalid type: sequence, expected i32 at line 1 column 0"},
            {"\n {}", "invalid type: map, expected i32 at line 2 column 1"},
            {"nulx", "expected ident at line 1 column 4"},
            {"01", "invalid number at line 1 column 2"},
            {"-00", "invalid number at line 1 column 3"},
            {"-x", "invalid number at line 1 column 2"},
            {"-", "EOF while parsing a value at line 1 column 1"},
            {"1.", "EOF while parsing a value at line 1 column 2"},
            {"1.e5", "invalid number at line 1 column 3"},
            {"1e+", "EOF while parsing a value at line 1 column 3"},
            {"1e+x", "invalid number at line 1 column 4"},
            {"1e400", "number out of range at line 1 column 5"},
            {"", "EOF while parsing a value at line 1 column 0"},
            {"\n", "EOF while parsing a value at line 2 column 0"},
            {"x", "expected value at line 1 column 1"},
            {"\xEF\xBB\xBF"
             "1",
             "expected value at line 1 column 1"},
            {"\f1", "expected value at line 1 column 1"},
        },
        read_i32);
}

// Integers are accepted and rounded to the nearest double: 9007199254740993 is 2^53 + 1 and
// becomes 9007199254740992.0. Too small a number turns into zero and keeps its sign, while too
// large a one is an error. The written form does not matter, only the final size: thirty digits
// with e-10 still give 1e+19.
TEST(ReadF64, IntegersFloatsOverflowAndUnderflow) {
    expect_all(
        {
            {"421200", "421200.0"},
            {"-9223372036854775808", "-9.223372036854776e+18"},
            {"9007199254740993", "9007199254740992.0"},
            {"783948.25", "783948.25"},
            {"-12.5e-1", "-1.25"},
            {"100000000000000000000000000000e-10", "1e+19"},
            {"1.7976931348623157e308", "1.7976931348623157e+308"},
            {"1e-400", "0.0"},
            {"-1e-400", "-0.0"},
            {"0." + std::string(400, '0') + "1", "0.0"},
            {"-0", "-0.0"},
            {"1e400", "number out of range at line 1 column 5"},
            {"-1e400", "number out of range at line 1 column 6"},
            {"2e308", "number out of range at line 1 column 5"},
            {"0.001e999999999999999999", "number out of range at line 1 column 24"},
            {"\"x\"", "invalid type: string \"x\", expected f64 at line 1 column 3"},
            {"false", "invalid type: boolean `false`, expected f64 at line 1 column 5"},
        },
        read_f64);
}

// Nothing is converted to a boolean, neither the string "true" nor 1. A literal cut short by the
// end of input is an EOF error, while a wrong letter is "expected ident" at that letter's column:
// trUe fails at 3.
TEST(ReadBool, LiteralsOnly) {
    expect_all(
        {
            {"true", "true"},
            {"false", "false"},
            {"\"true\"", "invalid type: string \"true\", expected a boolean at line 1 column 6"},
            {"\"yes\"", "invalid type: string \"yes\", expected a boolean at line 1 column 5"},
            {"1", "invalid type: integer `1`, expected a boolean at line 1 column 1"},
            {"null", "invalid type: null, expected a boolean at line 1 column 4"},
            {"trUe", "expected ident at line 1 column 3"},
            {"tru", "EOF while parsing a value at line 1 column 3"},
            {"fals", "EOF while parsing a value at line 1 column 4"},
        },
        read_bool);
}

TEST(ReadBool, ALiteralEndsAfterItsLastLetter) {
    // read_bool succeeds on the first four bytes and leaves the "x" unread. Refusing it is the
    // task of finish, so a caller that reads a whole document has to call both.
    Reader r("truex", Encoding::Text);
    ASSERT_TRUE(read_bool(r));
    EXPECT_EQ(r.offset(), 4u);
    EXPECT_EQ(finish(r).error().display(), "trailing characters at line 1 column 5");
}

TEST(ReadText, EscapesSurrogatesAndStringErrors) {
    // Twenty bytes on each side put an escape or a fault well inside a longer text. In the tab
    // case below the tab follows a quote and 40 letters, so it is byte 42.
    const std::string a20(20, 'a');
    expect_all(
        {
            {"\"abc\"", "abc"},
            {"\"\"", ""},
            {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
            {R"("\u00e9\u00E9")", "\xC3\xA9\xC3\xA9"},
            {R"("\ud83d\ude80")", "\xF0\x9F\x9A\x80"},
            {R"("\u0000")", std::string(1, '\0')},
            {"\"" + a20 + "\\n" + a20 + "\"", a20 + "\n" + a20},
            {R"("\ud83d")", "unexpected end of hex escape at line 1 column 8"},
            {R"("\ud83dx")", "unexpected end of hex escape at line 1 column 8"},
            {R"("\ud83d\n")", "unexpected end of hex escape at line 1 column 9"},
            {R"("\ude80")", "lone leading surrogate in hex escape at line 1 column 7"},
            {R"("\ud83d\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
            {R"("\ud83d\)", "EOF while parsing a string at line 1 column 8"},
            {R"("\x")", "invalid escape at line 1 column 3"},
            {R"("\u12G4")", "invalid escape at line 1 column 7"},
            {R"("\u12")", "EOF while parsing a string at line 1 column 6"},
            {"\"\\", "EOF while parsing a string at line 1 column 2"},
            {"\"abc", "EOF while parsing a string at line 1 column 4"},
            {"\"" + a20 + a20, "EOF while parsing a string at line 1 column 41"},
            {"\"a\nb\"",
             "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
            {"\"" + a20 + a20 + "\t\"",
             "control character (\\u0000-\\u001F) found while parsing a string at line 1 column "
             "42"},
            {"5", "invalid type: integer `5`, expected a string at line 1 column 1"},
            {"-32", "invalid type: integer `-32`, expected a string at line 1 column 3"},
            {"null", "invalid type: null, expected a string at line 1 column 4"},
            {"[[[", "invalid type: sequence, expected a string at line 1 column 0"},
            {"[\"x\", 1", "invalid type: sequence, expected a string at line 1 column 0"},
        },
        read_text);
}

TEST(ReadText, ByteInputMustBeUtf8) {
    const std::string a20(20, 'a');
    // The refused sequences are a stray byte, a cut one, an overlong form (C0 AF), an encoded
    // surrogate (ED A0 80) and a code point above U+10FFFF (F4 90 80 80). The check comes once the
    // closing quote is consumed, so the column is that of the quote: for one FF byte it is 3, not
    // 2. Without a closing quote the EOF error comes first.
    expect_all(
        {
            {"\"\xC3\xA9\"", "\xC3\xA9"},
            {"\"" + a20 + "\xE2\x82\xAC" + a20 + "\"", a20 + "\xE2\x82\xAC" + a20},
            {"\"\xF0\x9F\x9A\x80\\n\"", "\xF0\x9F\x9A\x80\n"},
            {"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
            {"\"\xC3\"", "invalid unicode code point at line 1 column 3"},
            {"\"\xC0\xAF\"", "invalid unicode code point at line 1 column 4"},
            {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
            {"\"\xF4\x90\x80\x80\"", "invalid unicode code point at line 1 column 6"},
            {"\"\\n\xFF\"", "invalid unicode code point at line 1 column 5"},
            {"\"" + a20 + "\xFF" + a20 + "\"", "invalid unicode code point at line 1 column 43"},
            {"\"\xFF", "EOF while parsing a string at line 1 column 2"},
        },
        read_text, Encoding::Bytes);
    // Text input is trusted to be UTF-8 already.
    EXPECT_EQ(read_as("\"\xFF\"", read_text), "\xFF");
}

TEST(ReadOptional, NullIsAbsentAnythingElseGoesToTheReader) {
    // The lambda binds the inner reader, since read_as passes nothing but the Reader.
    auto optional_text = [](Reader& r) { return read_optional(r, read_text); };
    // An input starting like null is committed to that literal, so "nul" and "nulx" give literal
    // errors and not "expected a string". The empty string is present and shows as "some " with
    // nothing after it.
    expect_all(
        {
            {"null", "none"},
            {" null", "none"},
            {"\"\"", "some "},
            {"\"x\"", "some x"},
            {"nul", "EOF while parsing a value at line 1 column 3"},
            {"nulx", "expected ident at line 1 column 4"},
            {"", "EOF while parsing a value at line 1 column 0"},
            {"5", "invalid type: integer `5`, expected a string at line 1 column 1"},
        },
        optional_text);
    auto optional_i32 = [](Reader& r) { return read_optional(r, read_i32); };
    EXPECT_EQ(read_as("301", optional_i32), "some 301");
    EXPECT_EQ(read_as("null", optional_i32), "none");
    auto optional_f64 = [](Reader& r) { return read_optional(r, read_f64); };
    // The inner reader decides the type: the integer 0 comes out as the double 0.0.
    EXPECT_EQ(read_as("0", optional_f64), "some 0.0");
}

TEST(FoundValue, StringsAreQuotedWithEscapes) {
    // Columns count bytes: é takes two.
    EXPECT_EQ(read_as("  \"\xC3\xA9\"", read_i32),
              "invalid type: string \"\xC3\xA9\", expected i32 at line 1 column 6");
    EXPECT_EQ(read_as(R"("a\"b\\c\t\r\n\u0000\u0001\u007f\u0301\u200b\u00e9")", read_bool),
              "invalid type: string \"a\\\"b\\\\c\\t\\r\\n\\0\\u{1}\\u{7f}\\u{301}\\u{200b}"
              "\xC3\xA9\", expected a boolean at line 1 column 51");
    // The found string is read with all its checks first.
    EXPECT_EQ(read_as("\"\xFF\"", read_bool, Encoding::Bytes),
              "invalid unicode code point at line 1 column 3");
    // Numbers are checked in full as well, so a malformed or oversized one is reported as such
    // before its type is held against it.
    EXPECT_EQ(read_as("1e400", read_bool), "number out of range at line 1 column 5");
    EXPECT_EQ(read_as("01", read_text), "invalid number at line 1 column 2");
}

// A list of i32 and an object of i32 members, built from the shared steps.
Result<std::vector<int32_t>, ReadError> read_ints(Reader& r) {
    r.skip_ws();
    // Only peeks at the bracket, so that a wrong type is reported at the value's start. The at_end
    // test comes first so that peek has a byte to look at.
    if (r.at_end() || r.peek() != '[') return err(invalid_type(r, "a sequence"));
    // Taken before the bracket is consumed, so a refusal points at the bracket that goes too deep.
    // A refused level is not given back, as it was never granted.
    if (auto st = r.take_nesting(); !st) return err(st.error());
    r.advance();
    std::vector<int32_t> out;
    bool first = true;
    // Holds an error from the loop instead of returning it at once. That way each path out of the
    // loop gives back the nesting level and runs the closing step.
    ReadStatus st = Unit{};
    for (;;) {
        // Deals with the separators: true means an element follows, false that the list has ended,
        // with the closing bracket left for close_array. "first" is changed only through this
        // call.
        auto more = next_element(r, first);
        if (!more) {
            st = err(more.error());
            break;
        }
        if (!*more) break;
        auto v = read_i32(r);
        if (!v) {
            st = err(v.error());
            break;
        }
        out.push_back(*v);
    }
    // Pairs with take_nesting above. If an exit skipped it, the reader would lose one of its 127
    // levels for good.
    r.give_nesting();
    auto closed = close_array(r);
    // The loop's error is the earlier one, so it wins over a complaint from closing the list.
    if (!st) return err(st.error());
    if (!closed) return err(closed.error());
    return out;
}

Result<int32_t, ReadError> sum_members(Reader& r) {
    // The caller must supply an object, as the first byte after the white space is consumed as its
    // brace. No nesting level is taken, so the early returns below have nothing to give back.
    r.skip_ws();
    r.advance();  // "{"
    int32_t sum = 0;
    bool first = true;
    for (;;) {
        auto more = next_member(r, first);
        if (!more) return err(more.error());
        if (!*more) break;
        // The key is checked and dropped, but it must be read: the reader has to stand past it for
        // the colon, and past the colon for the value.
        if (auto key = read_text(r); !key) return err(key.error());
        if (auto colon = read_colon(r); !colon) return err(colon.error());
        auto v = read_i32(r);
        if (!v) return err(v.error());
        sum += *v;
    }
    if (auto closed = close_object(r); !closed) return err(closed.error());
    return sum;
}

TEST(SyntaxSteps, ArraySeparators) {
    // The vector has no show overload, so the list is reduced to its length.
    auto count = [](Reader& r) -> Result<int32_t, ReadError> {
        auto v = read_ints(r);
        if (!v) return err(v.error());
        return static_cast<int32_t>(v->size());
    };
    // After a comma, a closing bracket is a trailing comma, reported at the bracket even on a
    // later line. Input that ends after the comma was waiting for a value, while input that ends
    // after an element leaves the list itself open, so the two EOF texts differ.
    expect_all(
        {
            {"[]", "0"},
            {" [ \t\r\n] ", "0"},
            {"[1, 2 ,3]", "3"},
            {"[1,]", "trailing comma at line 1 column 4"},
            {"[1, \n]", "trailing comma at line 2 column 1"},
            {"[1 2]", "expected `,` or `]` at line 1 column 4"},
            {"[1,", "EOF while parsing a value at line 1 column 3"},
            {"[1", "EOF while parsing a list at line 1 column 2"},
            {"[,1]", "expected value at line 1 column 2"},
            {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
            {"null", "invalid type: null, expected a sequence at line 1 column 4"},
        },
        count);
}

TEST(SyntaxSteps, ObjectSeparators) {
    // The sum shows that the values were read, 1 + 2 = 3. A missing key is reported at the byte
    // found in its place, which is column 2 for both {,} and {1:2}.
    expect_all(
        {
            {"{}", "0"},
            {"{\"a\":1, \"b\" : 2}", "3"},
            {"{\"a\":1,}", "trailing comma at line 1 column 8"},
            {"{,}", "key must be a string at line 1 column 2"},
            {"{1:2}", "key must be a string at line 1 column 2"},
            {"{\"a\":1,2}", "key must be a string at line 1 column 8"},
            {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
            {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
            {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
            {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
            {"{\"a\" x", "expected `:` at line 1 column 6"},
            {"{", "EOF while parsing an object at line 1 column 1"},
        },
        sum_members);
}

TEST(SyntaxSteps, FinishRefusesTrailingCharacters) {
    Reader r("[1] \r\n", Encoding::Text);
    ASSERT_TRUE(read_ints(r));
    // White space after the value is allowed, and finish skips it before it looks for the end.
    EXPECT_TRUE(finish(r));
    Reader s("[1] x", Encoding::Text);
    ASSERT_TRUE(read_ints(s));
    EXPECT_EQ(finish(s).error().display(), "trailing characters at line 1 column 5");
}

TEST(NestingBudget, AllowsOneHundredTwentySevenOpenLevels) {
    Reader r("[", Encoding::Text);
    // The budget is a count in the reader, independent of the input: nothing is consumed here, so
    // the refusal still points at column 1.
    for (int i = 0; i < 127; ++i) ASSERT_TRUE(r.take_nesting()) << i;
    EXPECT_EQ(r.take_nesting().error().display(), "recursion limit exceeded at line 1 column 1");
    // Giving back one level is enough to open another, even after a refusal.
    r.give_nesting();
    EXPECT_TRUE(r.take_nesting());
}

TEST(NestingBudget, ListsCountTowardsIt) {
    // Opens all but the innermost level by hand, then reads that one with the list steps.
    auto open_and_read = [](int depth) {
        const std::string text = std::string(depth, '[') + std::string(depth, ']');
        Reader r(text, Encoding::Text);
        // Starts at 1, so depth - 1 levels are opened here and read_ints takes the last. The outer
        // closing brackets stay unread.
        for (int i = 1; i < depth; ++i) {
            if (!r.take_nesting()) return std::string("budget ran out early");
            r.advance();
        }
        auto inner = read_ints(r);
        return inner ? std::string("ok") : inner.error().display();
    };
    EXPECT_EQ(open_and_read(127), "ok");
    // 127 levels by hand use up the budget, so read_ints is refused at the 128th bracket.
    EXPECT_EQ(open_and_read(128), "recursion limit exceeded at line 1 column 128");
}

TEST(SkipValue, ChecksSyntaxButNotSizeUtf8OrPairing) {
    // Skipped values are checked for form but not converted, so 1e999, a lone surrogate escape and
    // a raw FF byte pass even as byte input. Some texts differ from those of the reading steps:
    // [1,] gives "expected value" where next_element reports a trailing comma, and an object cut
    // off after a comma gives "EOF while parsing an object" where next_member speaks of a value.
    expect_all(
        {
            {R"([1, {"a": [true, false, null, "x\u0041"]}, -1.5e3, {}, []])", "ok"},
            {"1e999", "ok"},
            {R"("\ude80")", "ok"},
            {"\"\xFF\"", "ok"},
            {"[1,]", "expected value at line 1 column 4"},
            {"{\"a\":1,}", "key must be a string at line 1 column 8"},
            {"[1", "EOF while parsing a list at line 1 column 2"},
            {"[", "EOF while parsing a list at line 1 column 1"},
            {"[1,", "EOF while parsing a value at line 1 column 3"},
            {"{", "EOF while parsing an object at line 1 column 1"},
            {"{\"a\":1,", "EOF while parsing an object at line 1 column 7"},
            {"{\"a\" 1}", "expected `:` at line 1 column 6"},
            {"[1 2]", "expected `,` or `]` at line 1 column 4"},
            {"{\"a\":1 \"b\"}", "expected `,` or `}` at line 1 column 8"},
            {"{1:2}", "key must be a string at line 1 column 2"},
            {"{,}", "key must be a string at line 1 column 2"},
            {R"("\q")", "invalid escape at line 1 column 3"},
            {R"("\u12x4")", "invalid escape at line 1 column 7"},
            {"\"a\x01\"",
             "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
            {"[tru]", "expected ident at line 1 column 5"},
            {"[01]", "invalid number at line 1 column 3"},
            {"]", "expected value at line 1 column 1"},
            {"", "EOF while parsing a value at line 1 column 0"},
        },
        skip_value, Encoding::Bytes);
}

TEST(SkipValue, NestsAMillionLevelsWithoutRecursion) {
    // Far beyond the 127 levels the value readers allow, so skip_value must neither draw on that
    // budget nor use a call frame per level, which would overflow the stack.
    constexpr size_t kDepth = 1'000'000;
    std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
    EXPECT_EQ(read_as(deep, skip_value), "ok");
    std::string objects;
    // Objects go through the same test: a million open members around a single 1, then as many
    // closing braces.
    for (size_t i = 0; i < kDepth; ++i) objects += "{\"a\":";
    objects += "1";
    objects += std::string(kDepth, '}');
    EXPECT_EQ(read_as(objects, skip_value), "ok");
    // Without the last bracket one list stays open. The error is found only at the end of input,
    // at column 2 * 1000000 - 1 = 1999999.
    deep.pop_back();
    EXPECT_EQ(read_as(deep, skip_value),
              "EOF while parsing a list at line 1 column " + std::to_string(2 * kDepth - 1));
}

}  // namespace
}  // namespace vantorel::json
