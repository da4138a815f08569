/*
 * Checks date and time text on two levels: parse_date_time on plain strings, and
 * json::read_date_time on JSON values, where errors also carry a position. Successful results on
 * both paths go through show, which writes them in one fixed UTC form, so a table can hold times
 * and error messages in the same column.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/datetime_parse.hpp"
#include "json/date_time_reader.hpp"
#include "json/value_readers.hpp"

namespace vantorel {
namespace {

// "YYYY-MM-DD HH:MM:SS", then ".nnnnnnnnn" for nanos and " leap" for a leap second.
std::string show(const UtcDateTime& t) {
    const CivilDate d = t.date();
    // The clock fields all come from the second of the day: 84600 gives 84600 / 3600 = 23, 84600 /
    // 60 % 60 = 30 and 84600 % 60 = 0, printed as 23:30:00.
    const uint32_t s = t.second_of_day();
    char buf[64];
    // The width of four includes a minus sign, so year -1 prints as -001, while year 10000 takes
    // five digits.
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02u:%02u:%02u",
                  static_cast<long long>(d.year), d.month, d.day, s / 3600, s / 60 % 60, s % 60);
    std::string out = buf;
    // The remainder keeps only the fraction below one second, so a nanos value of 1,250,000,000
    // prints as .250000000.
    const uint32_t nanos = t.nanos % 1'000'000'000u;
    if (nanos != 0) {
        std::snprintf(buf, sizeof buf, ".%09u", nanos);
        out += buf;
    }
    if (t.is_leap_second()) out += " leap";
    return out;
}

std::string parse(std::string_view text) {
    auto t = parse_date_time(text);
    return t ? show(*t) : std::string(display(t.error()));
}

// A year can be refused alone or only after the offset is applied. Year 262143 is out of range by
// itself, but the last second of 262142 at -01:00 has valid fields and fails because UTC is an
// hour later, in the next year. Second 60 is accepted and shown as 59 with the leap mark, while 61
// is out of range.
TEST(DateTimeText, TolerantForms) {
    // Some literals are split because a hex escape takes in every hex digit that follows:
    // unbroken, the 05 after the minus sign U+2212 would join the escape. Offsets are subtracted
    // to reach UTC, so noon on 1 March at +23:59 is 12:01 on 29 February. Fraction digits after
    // the ninth are dropped. Text that stops early has its own error: +05 lacks its minutes, while
    // +5:00 has a wrong character where the second hour digit belongs.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2024-03-01T12:00:00Z", "2024-03-01 12:00:00"},
        {"2024-03-01t12:00:00z", "2024-03-01 12:00:00"},
        {"2024-03-01 12:00:00Z", "2024-03-01 12:00:00"},
        {"2024-03-01T12:00:00 UTC", "2024-03-01 12:00:00"},
        {"2024-03-01T12:00:00utc", "2024-03-01 12:00:00"},
        {"2024-03-01T13:00:00+01:00", "2024-03-01 12:00:00"},
        {"2024-03-01T13:00:00+0100", "2024-03-01 12:00:00"},
        {"2024-03-01T07:00:00-05:00", "2024-03-01 12:00:00"},
        {"2024-03-01T07:00:00\xE2\x88\x92"
         "05:00",
         "2024-03-01 12:00:00"},
        {"2024-03-01T17:30:00+05 30", "2024-03-01 12:00:00"},
        {"2024-03-01T17:30:00+05: :30", "2024-03-01 12:00:00"},
        {"2024-03-01T12:00:00+23:59", "2024-02-29 12:01:00"},
        {"2024-3-1T12:0:0Z", "2024-03-01 12:00:00"},
        {" 2024-03-01T12:00:00Z ", "2024-03-01 12:00:00"},
        // Unicode white space before numbers, separators and the offset, and at both ends.
        {"\xE3\x80\x80"
         "2024 -\xC2\xA0"
         "03- 01T\t12 : 00 :00 \xE2\x80\xA8Z\xC2\x85",
         "2024-03-01 12:00:00"},
        {"2024-03-01T12:00:00.5Z", "2024-03-01 12:00:00.500000000"},
        {"2024-03-01T12:00:00.1234567891Z", "2024-03-01 12:00:00.123456789"},
        {"2024-03-01T01:30:00+02:00", "2024-02-29 23:30:00"},
        {"2016-12-31T23:59:60Z", "2016-12-31 23:59:59 leap"},
        {"2017-01-01T00:59:60.25+01:00", "2016-12-31 23:59:59.250000000 leap"},
        {"24-05-01T00:00:00Z", "0024-05-01 00:00:00"},
        {"+10000-01-01T00:00:00Z", "10000-01-01 00:00:00"},
        {"-0001-12-31T23:59:59Z", "-001-12-31 23:59:59"},
        {"2024-03-01T12:00:00", "premature end of input"},
        {"2024-03-01", "premature end of input"},
        {"2024-03-01T12:00:00+05", "premature end of input"},
        {"2024-03-01T12:00:00.", "premature end of input"},
        {"2024-03-01T12:00:00U", "premature end of input"},
        {"", "premature end of input"},
        {"2024-03-01T12:00Z", "input contains invalid characters"},
        {"2024-03-01T12:00:00+5:00", "input contains invalid characters"},
        {"2024-03-01T12:00:00+05:3x", "input contains invalid characters"},
        {"2024-03-01T12:00:00.Z", "input contains invalid characters"},
        {"2024-03-01T12:00:00X", "input contains invalid characters"},
        {"2024-03-01T12:00:00UTX", "input contains invalid characters"},
        {"2024-03-01x12:00:00Z", "input contains invalid characters"},
        {"2024-03-01  T12:00:00Z", "input contains invalid characters"},
        {"20245-01-01T00:00:00Z", "input contains invalid characters"},
        {"2024-1a-01T00:00:00Z", "input contains invalid characters"},
        {"2024-02-30T00:00:00Z", "input is out of range"},
        {"2023-02-29T00:00:00Z", "input is out of range"},
        {"2024-13-01T00:00:00Z", "input is out of range"},
        {"2024-03-32T00:00:00Z", "input is out of range"},
        {"2024-03-01T24:00:00Z", "input is out of range"},
        {"2024-03-01T12:60:00Z", "input is out of range"},
        {"2024-03-01T12:00:61Z", "input is out of range"},
        {"2024-03-01T12:00:00+24:00", "input is out of range"},
        {"2024-03-01T12:00:00+05:60", "input is out of range"},
        {"+262143-01-01T00:00:00Z", "input is out of range"},
        {"2024-03-01T12:00:00Z x", "trailing input"},
        {"2024-03-01T12:00:00+01:00:00", "trailing input"},
        {"+262142-12-31T23:59:59-01:00", "no possible date and time matching input"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

// There are three outcomes: an error text, "none" for a JSON null, or the time. In the last line
// the first star unwraps the result and the second the optional inside it.
std::string read_json(std::string_view input, json::Encoding encoding = json::Encoding::Text) {
    json::Reader r(input, encoding);
    auto t = json::read_optional(r, json::read_date_time);
    if (!t) return t.error().display();
    return *t ? show(**t) : "none";
}

TEST(ReadDateTime, StringsWithPositionsAtTheClosingQuote) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"\"2024-03-01T13:00:00+0100\"", "2024-03-01 12:00:00"},
        {" \"2024-03-01T12:00:00\\u005a\"", "2024-03-01 12:00:00"},
        {"null", "none"},
        {"\"2024-02-30T00:00:00Z\"", "input is out of range at line 1 column 22"},
        {"\n\"2024-03-01\"", "premature end of input at line 2 column 12"},
        {"\"2024-03-01T12:00:00Z x\"", "trailing input at line 1 column 24"},
        {"5",
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string at "
         "line 1 column 1"},
        {"{}",
         "invalid type: map, expected an RFC 3339 formatted date and time string at line 1 "
         "column 0"},
        {"\"2024-03-01", "EOF while parsing a string at line 1 column 11"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_json(c.input), c.expected) << c.input;
    // The FF byte is at column 22 and the error at the closing quote, column 23. The Unicode error
    // is the one reported, not a date error.
    EXPECT_EQ(read_json("\"2024-03-01T12:00:00Z\xFF\"", json::Encoding::Bytes),
              "invalid unicode code point at line 1 column 23");

    // Without read_optional around it, the date reader refuses null as a wrong type.
    json::Reader r("null", json::Encoding::Text);
    EXPECT_EQ(json::read_date_time(r).error().display(),
              "invalid type: null, expected an RFC 3339 formatted date and time string at line 1 "
              "column 4");
}

}  // namespace
}  // namespace vantorel
