/*
 * Pins the exact text that append_f64 and append_f32 write for chosen values, then parses some of
 * it back. The two helpers give each call a fresh string, so a table row compares the whole output
 * and not an appended tail. Comparing text also tells -0.0 from 0.0, which compare equal as
 * numbers.
 */
#include "json/number_format.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>

namespace vantorel::json {
namespace {

std::string f64(double v) {
    std::string out;
    append_f64(out, v);
    return out;
}

std::string f32(float v) {
    std::string out;
    append_f32(out, v);
    return out;
}

// Rows sit on both sides of each switch to an exponent: 0.00001 stays plain but 0.000001 becomes
// 1e-6, and 1e15 stays plain but 1e16 becomes 1e+16. Whole numbers in plain form end in ".0".
TEST(NumberFormat, F64LaysOutShortestDigitsByExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {5.0, "5.0"},
        {1.5, "1.5"},
        {421200.0, "421200.0"},
        {-1024.0, "-1024.0"},
        {12.34, "12.34"},
        {299792.458, "299792.458"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.00001, "0.00001"},
        {0.000025, "0.000025"},
        {0.000001, "1e-6"},
        {2.5e-7, "2.5e-7"},
        {1.2e-7, "1.2e-7"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {1.5e20, "1.5e+20"},
        {18446744073709551616.0, "1.8446744073709552e+19"},
        {-9223372036854775808.0, "-9.223372036854776e+18"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-1e-300, "-1e-300"},
    };
    for (const auto& c : cases) EXPECT_EQ(f64(c.value), c.text) << c.text;
}

// Widening to double first would print 0.1f as 0.10000000149011612.
TEST(NumberFormat, F32UsesItsOwnDigitsAndRange) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {-0.0f, "-0.0"},
        {0.000001f, "0.000001"},
        {1e-7f, "1e-7"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {3.4e38f, "3.4e+38"},
        {12.5f, "12.5"},
        {1.1f, "1.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(f32(c.value), c.text) << c.text;
}

TEST(NumberFormat, EveryFormReadsBackAsTheSameDouble) {
    for (double v :
         {1e-5, 9.999999999999999e15, 1e16, 123456789.125, 3.0e-200, 2.2250738585072014e-308}) {
        const std::string text = f64(v);
        // No input is zero, so a failed parse, which leaves this untouched, shows as a mismatch.
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, v) << text;
    }
}

}  // namespace
}  // namespace vantorel::json
