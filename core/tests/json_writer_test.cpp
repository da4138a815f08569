// Value forms of the compact JSON writer: escaping, integers, floats, date-times.
#include "json/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vantorel::json {
namespace {

// Each call gets a fresh Output, so a case cannot see bytes left behind by the one before it.
template <class Write>
std::string written(Write write) {
    Output out;
    write(out);
    return out.take();
}

TEST(JsonWriterTest, TextEscapesQuotesBackslashesAndControlBytesOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The control-byte case passes the length 3 explicitly: built from the bare literal, the
    // string would end at its leading NUL and be empty.
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"/ \x7f caf\xc3\xa9 \xe2\x80\x93", "\"/ \x7f caf\xc3\xa9 \xe2\x80\x93\""},
        {"\"tab\there\x01\xc3\xa9", "\"\\\"tab\\there\\u0001\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written([&](Output& o) { o.text(c.in); }), c.out) << c.out;
    }
}

// The smallest int32 has no positive counterpart, so a writer that negates first would overflow.
// An absent optional becomes null, while 0 and empty text are values and keep their own forms.
TEST(JsonWriterTest, IntegersAndNulls) {
    EXPECT_EQ(written([](Output& o) { o.i32(-1024); }), "-1024");
    EXPECT_EQ(written([](Output& o) { o.i32(0); }), "0");
    EXPECT_EQ(written([](Output& o) { o.i32(std::numeric_limits<int32_t>::min()); }),
              "-2147483648");
    EXPECT_EQ(written([](Output& o) { o.i32(std::numeric_limits<int32_t>::max()); }), "2147483647");
    EXPECT_EQ(written([](Output& o) { o.optional_u64(std::numeric_limits<uint64_t>::max()); }),
              "18446744073709551615");
    EXPECT_EQ(written([](Output& o) { o.optional_u64(0); }), "0");
    EXPECT_EQ(written([](Output& o) { o.optional_u64(std::nullopt); }), "null");
    EXPECT_EQ(written([](Output& o) { o.optional_text(std::nullopt); }), "null");
    EXPECT_EQ(written([](Output& o) { o.optional_text(std::string()); }), R"("")");
    EXPECT_EQ(written([](Output& o) { o.boolean(true); }), "true");
    EXPECT_EQ(written([](Output& o) { o.boolean(false); }), "false");
}

// Digits are the fewest that read back as the same double, which is why 0.1 + 0.2 needs seventeen.
// Notation depends on size: 1e15 and 0.00001 are written out, 1e16 and 0.000001 take an exponent.
// NaN and the infinities become null since JSON has no number for them.
TEST(JsonWriterTest, F64NumberForms) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        const char* out;
    };
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {421200, "421200.0"},
        {0.5, "0.5"},
        {12.34, "12.34"},
        {299792.458, "299792.458"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {0.00001, "0.00001"},
        {0.000025, "0.000025"},
        {0.000001, "1e-6"},
        {1.2e-7, "1.2e-7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-1024.5, "-1024.5"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::nan(""), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written([&](Output& o) { o.f64(c.in); }), c.out) << c.out;
    }
    EXPECT_EQ(written([](Output& o) { o.optional_f64(std::nullopt); }), "null");
    EXPECT_EQ(written([&](Output& o) { o.optional_f64(inf); }), "null");
    EXPECT_EQ(written([](Output& o) { o.optional_f64(0.0); }), "0.0");
}

// Widened to double first, 0.1f would print as 0.10000000149011612, so the digits must be found at
// float precision. The switch to exponents also differs from doubles: 0.000001f is written out,
// and 1e13f already has an exponent.
TEST(JsonWriterTest, F32UsesTheFloatsOwnShortestDigits) {
    struct Case {
        float in;
        const char* out;
    };
    const Case cases[] = {
        {0.1f, "0.1"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {270.5f, "270.5"},
        {0.000001f, "0.000001"},
        {1e-7f, "1e-7"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {3.4e38f, "3.4e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written([&](Output& o) { o.f32(c.in); }), c.out) << c.out;
    }
}

// The result of make_utc is dereferenced unchecked, so pass only dates it accepts. Nanos may go
// past 999'999'999 to express a leap second.
UtcDateTime at(int64_t year, unsigned month, unsigned day, unsigned h, unsigned m, unsigned s,
               uint32_t nanos = 0) {
    return *make_utc(year, month, day, h, m, s, nanos);
}

// A fraction has 3, 6 or 9 digits, or is left out when zero: 120'000'000 gives .120 and 1'000
// gives .000001. Nanos from 1'000'000'000 up carry into the shown second, so 59 with 1'500'000'000
// becomes 60.500. Years outside 0 to 9999 carry a sign.
TEST(JsonWriterTest, DateTimesShowTheFewestFractionDigitsThatAreExact) {
    struct Case {
        UtcDateTime in;
        const char* out;
    };
    const Case cases[] = {
        {at(2026, 4, 1, 22, 35, 12), R"("2026-04-01T22:35:12Z")"},
        {at(2026, 4, 1, 22, 35, 12, 500'000'000), R"("2026-04-01T22:35:12.500Z")"},
        {at(2026, 4, 1, 22, 35, 12, 120'000'000), R"("2026-04-01T22:35:12.120Z")"},
        {at(2026, 4, 1, 22, 35, 12, 1'000), R"("2026-04-01T22:35:12.000001Z")"},
        {at(2026, 4, 1, 22, 35, 12, 1), R"("2026-04-01T22:35:12.000000001Z")"},
        {at(2026, 4, 1, 22, 35, 12, 123'456'789), R"("2026-04-01T22:35:12.123456789Z")"},
        {at(2016, 12, 31, 23, 59, 59, 1'000'000'000), R"("2016-12-31T23:59:60Z")"},
        {at(2016, 12, 31, 23, 59, 59, 1'500'000'000), R"("2016-12-31T23:59:60.500Z")"},
        {at(1969, 12, 31, 23, 59, 59, 999'000'000), R"("1969-12-31T23:59:59.999Z")"},
        {at(0, 1, 1, 0, 0, 0), R"("0000-01-01T00:00:00Z")"},
        {at(9999, 12, 31, 23, 59, 59), R"("9999-12-31T23:59:59Z")"},
        {at(10000, 1, 1, 0, 0, 0), R"("+10000-01-01T00:00:00Z")"},
        {at(-1, 3, 1, 0, 0, 0), R"("-0001-03-01T00:00:00Z")"},
        {at(kMinYear, 1, 1, 0, 0, 0), R"("-262143-01-01T00:00:00Z")"},
        // The ends of the type's range: twelve-digit years.
        {UtcDateTime::from_unix(INT64_MAX, 123'456'789),
         R"("+292277026596-12-04T15:30:07.123456789Z")"},
        {UtcDateTime::from_unix(INT64_MIN, 1'999'999'999),
         R"("-292277022657-01-27T08:29:60.999999999Z")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written([&](Output& o) { o.date_time(c.in); }), c.out) << c.out;
    }
    EXPECT_EQ(written([](Output& o) { o.optional_date_time(std::nullopt); }), "null");
}

// The caller handles commas between members: true as the second argument of key marks the first
// one and suppresses its comma. Lists place their own commas, so the element callback writes just
// the value.
TEST(JsonWriterTest, KeysAndListsAreCompact) {
    Output out;
    out.raw('{');
    out.key("a", true);
    out.list(std::vector<int>{1, 2, 3}, [](int v, Output& o) { o.i32(v); });
    out.key("b");
    out.list(std::vector<int>{}, [](int v, Output& o) { o.i32(v); });
    out.key("c");
    out.list(std::vector<int>{7}, [](int v, Output& o) { o.i32(v); });
    out.raw('}');
    EXPECT_EQ(out.take(), R"({"a":[1,2,3],"b":[],"c":[7]})");
    // Taking the text leaves the writer empty.
    EXPECT_EQ(out.size(), 0u);
}

}  // namespace
}  // namespace vantorel::json
