#include "json/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace vantorel::json {

namespace {

// Length of the sequence that a lead byte starts, and the allowed range of its second byte
// (which rules out overlong forms, surrogates and values past U+10FFFF). 0 length: no lead byte.
struct Lead {
    uint8_t length;
    uint8_t second_min;
    uint8_t second_max;
};

Lead lead_of(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Length of the well-formed sequence at `i`, or 0.
size_t sequence_length(const uint8_t* p, size_t i, size_t n) {
    const Lead lead = lead_of(p[i]);
    if (lead.length == 0 || n - i < lead.length) return 0;
    if (p[i + 1] < lead.second_min || p[i + 1] > lead.second_max) return 0;
    for (size_t k = 2; k < lead.length; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return 0;
    }
    return lead.length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII go eight bytes at a time.
        if (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = sequence_length(p, i, n);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

char32_t decode_utf8(std::string_view text, size_t& pos) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t b = p[pos];
    if (b < 0x80) {
        ++pos;
        return b;
    }
    const size_t len = sequence_length(p, pos, text.size());
    if (len == 0) {
        ++pos;
        return kInvalidCodePoint;
    }
    char32_t c = b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (p[pos + k] & 0x3F);
    pos += len;
    return c;
}

}  // namespace vantorel::json
