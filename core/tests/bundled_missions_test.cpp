// The built-in catalogue text: its layout, and the missions it reads as.
#include "missions/bundled_missions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantorel {
namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    EXPECT_EQ(start, text.size()) << "the last line must end in CR LF too";
    return lines;
}

size_t count(std::string_view text, std::string_view needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + 1))
        ++n;
    return n;
}

TEST(BundledMissionsTextTest, EveryLineEndsInCrLfWithTwoSpaceIndentation) {
    const std::string_view text = BUNDLED_MISSIONS_JSON;
    ASSERT_GT(text.size(), 20'000u);
    EXPECT_EQ(text.substr(0, 3), "[\r\n");
    EXPECT_EQ(count(text, "\n"), count(text, "\r\n"));
    EXPECT_EQ(count(text, "\r"), count(text, "\r\n"));
    EXPECT_EQ(text.find('\\'), std::string_view::npos) << "no escape sequences";
    EXPECT_EQ(text.find('\t'), std::string_view::npos);

    const auto lines = lines_of(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "]");
    for (std::string_view line : lines) {
        const size_t indent = line.find_first_not_of(' ');
        ASSERT_NE(indent, std::string_view::npos) << "no blank lines";
        EXPECT_EQ(indent % 2, 0u) << line;
        EXPECT_LE(indent, 8u) << line;
        if (line[indent] == '"') {
            EXPECT_NE(line.find("\": "), std::string_view::npos) << line;
        }
    }
}

TEST(BundledMissionsTextTest, StructuredFactsVisibleInTheText) {
    const std::string_view text = BUNDLED_MISSIONS_JSON;
    const char* const ids[] = {
        "artemis-2",          "jwst",         "voyager-1", "voyager-2", "europa-clipper",
        "parker-solar-probe", "new-horizons", "lucy",      "psyche",    "juno",
        "mars-odyssey",       "mro",          "maven"};
    size_t from = 0;
    for (const char* id : ids) {
        const std::string line = std::string("\r\n    \"id\": \"") + id + "\",\r\n";
        const size_t at = text.find(line, from);
        ASSERT_NE(at, std::string_view::npos) << id << " in order";
        from = at + 1;
    }
    EXPECT_EQ(count(text, "\r\n    \"id\": "), 13u);
    EXPECT_EQ(count(text, "\r\n        \"notify\": "), 29u);
    EXPECT_EQ(count(text, "\"horizons_approach_naif\": "), 3u);
    EXPECT_EQ(count(text, "\r\n        \"bio\": "), 4u);
    EXPECT_EQ(count(text, "\"image_url\": null"), 13u + 4u);
    EXPECT_EQ(count(text, "\"end_date\": null,"), 12u);
    EXPECT_EQ(count(text, "\"end_date\": \"2025-09-22T00:00:00Z\","), 1u);
    EXPECT_EQ(count(text, "\"Patroclus\xe2\x80\x93Menoetius Flyby\""), 1u);
    EXPECT_EQ(count(text, "\xe2\x80\x93"), 1u);  // en dash
    EXPECT_EQ(count(text, "\xe2\x80\x94"), 5u);  // em dash
}

}  // namespace
}  // namespace vantorel
