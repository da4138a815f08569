/*
 * Checks form encoding of names and values, and the lookup of standard HTTP reason phrases,
 * against literal expected strings.
 */
#include <gtest/gtest.h>

#include "http/form_urlencoded.hpp"
#include "http/reason_phrase.hpp"

namespace vantorel::http {
namespace {

TEST(FormUrlencode, EncodesEveryByteButTheUnreservedSet) {
    // A space becomes "+" and other bytes outside the set become "%" and two upper-case hex
    // digits, byte by byte, so é gives %C3%A9. Even "~" is encoded.
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"AZaz09*-._", "AZaz09*-._"},  {"'2024-01-01 00:01:09'", "%272024-01-01+00%3A01%3A09%27"},
        {"500@10", "500%4010"},        {"a+b&c=d/e?f~g!h", "a%2Bb%26c%3Dd%2Fe%3Ff%7Eg%21h"},
        {"\xC3\xA9\x7F", "%C3%A9%7F"}, {std::string_view("\0", 1), "%00"},
    };
    for (const auto& c : cases) {
        // Must start empty, as the encoder appends.
        std::string out;
        append_form_urlencoded(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
    EXPECT_EQ(form_urlencode({{"format", "json"}, {"a b", "c d"}}), "format=json&a+b=c+d");
    EXPECT_EQ(form_urlencode({}), "");
}

TEST(CanonicalReason, KnowsTheRegisteredCodesOnly) {
    EXPECT_EQ(canonical_reason(404), "Not Found");
    EXPECT_EQ(canonical_reason(200), "OK");
    EXPECT_EQ(canonical_reason(511), "Network Authentication Required");
    EXPECT_EQ(canonical_reason(100), "Continue");
    // 299 is a valid status with no registered phrase, so the lookup is empty.
    EXPECT_FALSE(canonical_reason(299));
    EXPECT_FALSE(canonical_reason(0));
    EXPECT_FALSE(canonical_reason(999));
}

}  // namespace
}  // namespace vantorel::http
