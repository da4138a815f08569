/*
 * Checks, decodes and repairs UTF-8 by one shared rule for what is well formed, sequence_length.
 * Checking walks from sequence to sequence, and the lossy form starts its repair at the first bad
 * byte that walk finds. On bad input decode_utf8 moves on by one byte, while utf8_lossy skips the
 * maximal subpart.
 */
#include "common/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace vantorel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at p (1..4), or 0 when it is not one. When it is not,
// *subpart is the length of the maximal subpart to replace (at least 1).
size_t sequence_length(const unsigned char* p, const unsigned char* end, size_t* subpart) {
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    // C0 and C1 could only start overlong forms of ASCII, and 80..BF are continuation bytes, so
    // none of them may lead.
    if (b >= 0xC2 && b <= 0xDF) {
        need = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 3;
        // After E0 a lower second byte would be overlong; after ED a higher one would encode a
        // surrogate.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4;
        // After F0 a lower second byte would be overlong; after F4 a higher one would pass
        // U+10FFFF.
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        *subpart = 1;
        return 0;
    }
    size_t i = 1;
    for (; i < need; ++i) {
        if (p + i >= end) break;
        const unsigned char c = p[i];
        const unsigned char l = i == 1 ? lo : 0x80;
        const unsigned char h = i == 1 ? hi : 0xBF;
        if (c < l || c > h) break;
    }
    // For E2 82 41 the loop stops at i = 2: the first two bytes form one subpart, and 41 is read
    // afresh.
    if (i == need) return need;
    *subpart = i;
    return 0;
}

// Index of the first byte that starts an invalid sequence, or size when there is none.
size_t first_invalid(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    const auto* start = p;
    while (p < end) {
        // Eight ASCII bytes at a time.
        if (end - p >= 8) {
            uint64_t word;
            // memcpy allows the load at any alignment.
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        size_t subpart = 0;
        const size_t n = sequence_length(p, end, &subpart);
        if (n == 0) return static_cast<size_t>(p - start);
        p += n;
    }
    return bytes.size();
}

}  // namespace

char32_t decode_utf8(std::string_view text, size_t& pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const unsigned char b = p[pos];
    if (b < 0x80) {
        ++pos;
        return b;
    }
    size_t subpart = 0;
    const size_t len = sequence_length(p + pos, end, &subpart);
    if (len == 0) {
        ++pos;
        return kInvalidCodePoint;
    }
    // Keeps the payload bits of the first byte. For E2 88 92 the mask is 0x0F, and 2, 8 and 0x12
    // combine to U+2212.
    char32_t c = b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (p[pos + k] & 0x3F);
    pos += len;
    return c;
}

bool is_valid_utf8(std::string_view bytes) {
    return first_invalid(bytes) == bytes.size();
}

std::string utf8_lossy(std::string bytes) {
    const size_t bad = first_invalid(bytes);
    if (bad == bytes.size()) return bytes;
    std::string out;
    // A replacement takes three bytes and may stand for a single one, so the text can grow.
    out.reserve(bytes.size() + 16);
    out.append(bytes, 0, bad);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + bad;
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
    while (p < end) {
        size_t subpart = 0;
        const size_t n = sequence_length(p, end, &subpart);
        if (n == 0) {
            out.append(kReplacement);
            p += subpart;
        } else {
            out.append(reinterpret_cast<const char*>(p), n);
            p += n;
        }
    }
    return out;
}

std::string shown_text(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    // The text is longer than max_bytes, so text[cut] exists. If that byte continues a character,
    // the cut moves back to its start: C3 A9 with a limit of 1 leaves just "...".
    std::size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace vantorel
