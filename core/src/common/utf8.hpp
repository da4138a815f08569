#pragma once
// UTF-8: checks, decoding and encoding of single characters, and the lossy decoding of bytes
// that claim to be UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Decodes the character at `pos` and moves `pos` past it. A malformed sequence yields
// kInvalidCodePoint and moves past one byte. Precondition: pos < text.size().
char32_t decode_utf8(std::string_view text, size_t& pos);

// Appends the UTF-8 form of a scalar value (at most U+10FFFF, not a surrogate).
template <class Out>
void append_utf8(Out& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// How much of an outside text (a name from a feed, an address) an error or a log line shows.
inline constexpr std::size_t kShownTextBytes = 64;

// The text as an error or a log line shows it: at most `max_bytes` bytes, cut on a character
// boundary, with "..." after a cut.
std::string shown_text(std::string_view text, std::size_t max_bytes = kShownTextBytes);

// Returns the bytes as text, each maximal invalid subpart replaced by one U+FFFD (the
// recommended practice of the Unicode standard). Valid input is moved through untouched.
std::string utf8_lossy(std::string bytes);

}  // namespace vantorel
