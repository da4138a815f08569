#include "common/utf8.hpp"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

constexpr std::string_view R = "\xEF\xBF\xBD";  // U+FFFD

std::string r(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += R;
    return s;
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpartOnce) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"plain ascii text, long enough for the word path",
         "plain ascii text, long enough for the word path"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80"},
        {"a\xFF"
         "b",
         "a" + r(1) + "b"},
        {"\x80\x80", r(2)},          // lone continuation bytes, one each
        {"\xC0\xAF", r(2)},          // overlong lead byte, then a continuation
        {"\xE2\x82", r(1)},          // truncated three-byte sequence at the end
        {"\xE2\x82x", r(1) + "x"},   // truncated in the middle
        {"\xF0\x9F\x9A", r(1)},      // truncated four-byte sequence
        {"\xED\xA0\x80", r(3)},      // a surrogate: ED then two continuations
        {"\xE0\x80\x80", r(3)},      // overlong three-byte form
        {"\xF4\x90\x80\x80", r(4)},  // above U+10FFFF
        {"\xF5\x80", r(2)},
        {"\xE1\x80\xE2\x82\xAC", r(1) + "\xE2\x82\xAC"},
        {"0123456789\xFF"
         "0123456789",
         "0123456789" + r(1) + "0123456789"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_lossy(c.input), c.expected) << c.input;
        EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected) << c.input;
    }
}

}  // namespace
}  // namespace vantorel
