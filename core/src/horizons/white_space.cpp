/*
 * Recognises white space in UTF-8 text by its bytes and trims views without copying. The steps in
 * either direction return the byte length of the space found, or 0 for none, so the trim loops use
 * one number both to move and to stop. The backward step reuses the forward test.
 */
#include "horizons/white_space.hpp"

namespace vantorel::text {
namespace {

bool ascii_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// U+0085, U+00A0 (C2 xx); U+1680 (E1 9A 80); U+2000-200A, 2028, 2029, 202F (E2 80 xx);
// U+205F (E2 81 9F); U+3000 (E3 80 80).
std::size_t multibyte_space(unsigned char a, unsigned char b, unsigned char c, std::size_t avail) {
    if (a == 0xC2) return avail >= 2 && (b == 0x85 || b == 0xA0) ? 2 : 0;
    if (avail < 3) return 0;
    if (a == 0xE1) return b == 0x9A && c == 0x80 ? 3 : 0;
    if (a == 0xE2 && b == 0x80) {
        return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
    }
    if (a == 0xE2) return b == 0x81 && c == 0x9F ? 3 : 0;
    if (a == 0xE3) return b == 0x80 && c == 0x80 ? 3 : 0;
    return 0;
}

// Past the end this gives 0, which matches no byte of a multibyte space, so a sequence cut short
// does not count.
unsigned char byte(std::string_view s, std::size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

}  // namespace

std::size_t multibyte_white_space_at(std::string_view s, std::size_t i) {
    return multibyte_space(byte(s, i), byte(s, i + 1), byte(s, i + 2), s.size() - i);
}

std::size_t white_space_before(std::string_view s, std::size_t end) {
    if (end == 0) return 0;
    const auto last = static_cast<unsigned char>(s[end - 1]);
    if (last < 0x80) return ascii_space(last) ? 1 : 0;
    // A backward step must find a space that ends exactly at end, so the view is cut there and the
    // length must match. For E2 80 83 the two-byte try starts at 80 and fails, then the three-byte
    // try succeeds.
    if (end >= 2 && white_space_at(s.substr(0, end), end - 2) == 2) return 2;
    if (end >= 3 && white_space_at(s.substr(0, end), end - 3) == 3) return 3;
    return 0;
}

std::string_view trim_start(std::string_view s) {
    std::size_t i = 0;
    while (const std::size_t n = white_space_at(s, i)) i += n;
    return s.substr(i);
}

std::string_view trim_end(std::string_view s) {
    std::size_t end = s.size();
    while (const std::size_t n = white_space_before(s, end)) end -= n;
    return s.substr(0, end);
}

}  // namespace vantorel::text
