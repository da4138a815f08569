#pragma once
// White space of the Unicode White_Space property, over UTF-8 bytes. Invalid UTF-8 is never
// white space, so any byte string is safe to scan.
#include <cstddef>
#include <string_view>

namespace vantorel::text {

std::size_t multibyte_white_space_at(std::string_view s, std::size_t i);

// Byte length of the white-space character that starts at s[i], or 0.
inline std::size_t white_space_at(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r') ? 1 : 0;
    return multibyte_white_space_at(s, i);
}
// Byte length of the white-space character that ends right before s[end], or 0.
std::size_t white_space_before(std::string_view s, std::size_t end);

std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
inline std::string_view trim(std::string_view s) {
    return trim_start(trim_end(s));
}
inline bool is_blank(std::string_view s) {
    return trim_start(s).empty();
}

}  // namespace vantorel::text
