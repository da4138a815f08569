#include "json/debug_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/utf8.hpp"

namespace vantorel::json {

namespace {

// Both ends are inclusive, so a single character has first equal to last.
struct Range {
    char32_t first;
    char32_t last;
};

// Characters written as \u{hex}: controls, combining marks, format (invisible) characters,
// private use, noncharacters and the large unassigned areas. Sorted, not overlapping.
constexpr std::array kEscaped{
    Range{0x0000, 0x001F},   Range{0x007F, 0x009F},    Range{0x00AD, 0x00AD},
    Range{0x0300, 0x036F},   Range{0x0378, 0x0379},    Range{0x0380, 0x0383},
    Range{0x038B, 0x038B},   Range{0x038D, 0x038D},    Range{0x03A2, 0x03A2},
    Range{0x0483, 0x0489},   Range{0x0530, 0x0530},    Range{0x0591, 0x05BD},
    Range{0x05BF, 0x05BF},   Range{0x05C1, 0x05C2},    Range{0x05C4, 0x05C5},
    Range{0x05C7, 0x05C7},   Range{0x0600, 0x0605},    Range{0x0610, 0x061A},
    Range{0x061C, 0x061C},   Range{0x064B, 0x065F},    Range{0x0670, 0x0670},
    Range{0x06D6, 0x06DD},   Range{0x06DF, 0x06E4},    Range{0x06E7, 0x06E8},
    Range{0x06EA, 0x06ED},   Range{0x070F, 0x070F},    Range{0x0711, 0x0711},
    Range{0x0730, 0x074A},   Range{0x07A6, 0x07B0},    Range{0x07EB, 0x07F3},
    Range{0x0816, 0x0819},   Range{0x081B, 0x0823},    Range{0x0825, 0x0827},
    Range{0x0829, 0x082D},   Range{0x0859, 0x085B},    Range{0x08D3, 0x08E2},
    Range{0x08E3, 0x0903},   Range{0x093A, 0x093C},    Range{0x093E, 0x094F},
    Range{0x0951, 0x0957},   Range{0x0962, 0x0963},    Range{0x0981, 0x0983},
    Range{0x09BC, 0x09BC},   Range{0x09BE, 0x09CD},    Range{0x0E31, 0x0E31},
    Range{0x0E34, 0x0E3A},   Range{0x0E47, 0x0E4E},    Range{0x0EB1, 0x0EB1},
    Range{0x0EB4, 0x0EBC},   Range{0x0EC8, 0x0ECD},    Range{0x0F18, 0x0F19},
    Range{0x0F35, 0x0F35},   Range{0x0F37, 0x0F37},    Range{0x0F39, 0x0F39},
    Range{0x0F71, 0x0F84},   Range{0x0F86, 0x0F87},    Range{0x0F8D, 0x0FBC},
    Range{0x102B, 0x103E},   Range{0x135D, 0x135F},    Range{0x1712, 0x1715},
    Range{0x17B4, 0x17D3},   Range{0x180B, 0x180F},    Range{0x1A17, 0x1A1B},
    Range{0x1AB0, 0x1AFF},   Range{0x1B00, 0x1B04},    Range{0x1DC0, 0x1DFF},
    Range{0x200B, 0x200F},   Range{0x2028, 0x202E},    Range{0x2060, 0x206F},
    Range{0x20D0, 0x20F0},   Range{0x2CEF, 0x2CF1},    Range{0x2DE0, 0x2DFF},
    Range{0x302A, 0x302F},   Range{0x3099, 0x309A},    Range{0xA66F, 0xA672},
    Range{0xA674, 0xA67D},   Range{0xA69E, 0xA69F},    Range{0xA6F0, 0xA6F1},
    Range{0xA8E0, 0xA8F1},   Range{0xD800, 0xF8FF},    Range{0xFDD0, 0xFDEF},
    Range{0xFE00, 0xFE0F},   Range{0xFE20, 0xFE2F},    Range{0xFEFF, 0xFEFF},
    Range{0xFFF0, 0xFFFB},   Range{0xFFFE, 0xFFFF},    Range{0x1D167, 0x1D169},
    Range{0x1D173, 0x1D182}, Range{0x1D185, 0x1D18B},  Range{0x1D1AA, 0x1D1AD},
    Range{0x1FFFE, 0x1FFFF}, Range{0x2FFFE, 0x2FFFF},  Range{0x323B0, 0xE00FF},
    Range{0xE0100, 0xE01EF}, Range{0xE01F0, 0x10FFFF},
};

void append_unicode_escape(std::string& out, char32_t c) {
    char digits[8];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(c), 16).ptr;
    out += "\\u{";
    out.append(digits, end);
    out += '}';
}

}  // namespace

// Finds the first range that starts after c; only the one before it can contain c. For 0x0301 the
// search stops at 0x0378, and the range before, 0x0300 to 0x036F, contains it. For 'A' (0x41) it
// stops at 0x7F, and the range before ends at 0x1F, so the answer is false. A new range must keep
// the table sorted and free of overlaps, or this search misses characters.
bool needs_unicode_escape(char32_t c) {
    const auto it = std::upper_bound(kEscaped.begin(), kEscaped.end(), c,
                                     [](char32_t v, const Range& r) { return v < r.first; });
    // The table starts at 0, so a predecessor exists for every c; the test against begin() keeps
    // std::prev valid should the first range ever start higher.
    return it != kEscaped.begin() && c <= std::prev(it)->last;
}

void append_debug_quoted(std::string& out, std::string_view text) {
    out += '"';
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        // Decoding moves pos past the character, so start to pos spans its bytes, two of them for
        // U+00E9.
        const char32_t c = decode_utf8(text, pos);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case 0:
                out += "\\0";
                break;
            // Written as the replacement character, whatever number the marker itself has.
            case kInvalidCodePoint:
                append_unicode_escape(out, 0xFFFD);
                break;
            default:
                if (needs_unicode_escape(c)) {
                    append_unicode_escape(out, c);
                } else {
                    // Copies the source bytes as they stand, so nothing has to be encoded again.
                    out.append(text.substr(start, pos - start));
                }
        }
    }
    out += '"';
}

}  // namespace vantorel::json
