/*
 * Reads and skips JSON strings by jumping from one special byte to the next and handling only
 * those singly. A string without escapes is returned as a view of the input; from the first
 * backslash on, the text is decoded into the reader's scratch buffer and the view points there.
 * Skipping uses the same scan but decodes nothing. Along the way the scan notes whether non-ASCII
 * bytes occurred, which decides if UTF-8 has to be checked at the end.
 */
#include "json/string_reader.hpp"

#include <cstdint>

#include "common/utf8.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantorel::json {

namespace {

constexpr const char* kEofString = "EOF while parsing a string";
constexpr const char* kControl = "control character (\\u0000-\\u001F) found while parsing a string";

// Takes an unsigned char because bytes from 0x80 up would be negative in a signed char and pass
// for control bytes.
bool is_special(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20;
}

// First byte at or after p that is a quotation mark, a backslash or a control byte, or `end`.
// Sets `high` when a byte of 0x80 or more was passed (possibly also some just after the stop).
const char* scan_plain(const char* p, const char* end, bool& high) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control_max = _mm_set1_epi8(0x1F);
    int high_bits = 0;
    // Whole blocks of 16 only, so the load never reads past `end`.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // SSE2 has no unsigned "less than" for bytes. The minimum of a byte and 0x1F equals the
        // byte exactly when it is at most 0x1F: 0x0A stays 0x0A and is a hit, 0x41 becomes 0x1F
        // and is not.
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_cmpeq_epi8(_mm_min_epu8(v, control_max), v));
        // Gathers the top bit of each byte, which is set from 0x80 up.
        high_bits |= _mm_movemask_epi8(v);
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
            high |= high_bits != 0;
            // Bit i of the mask stands for byte i, so the lowest set bit is the first hit: hits at
            // 5 and 9 give 0x220 and a stop at p + 5. The count is undefined for 0, hence the test
            // above.
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
    high |= high_bits != 0;
#endif
    // Handles the last bytes, fewer than 16, or the whole text where SSE2 is not available.
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (is_special(c)) return p;
        if (c >= 0x80) high = true;
    }
    return p;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the four hex digits after "\u" ("EOF while parsing a string" with fewer than four left,
// "invalid escape" at the fourth byte when one is not a hex digit).
Result<uint32_t, ReadError> read_hex4(Reader& r) {
    if (r.remaining() < 4) return err(r.error_eof(kEofString));
    const char* p = r.cursor();
    // All four are consumed before the check, so the error names the fourth byte whichever digit
    // is bad.
    r.advance(4);
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        const int v = hex_value(p[i]);
        if (v < 0) return err(r.error_consumed("invalid escape"));
        // Each digit moves the earlier ones up four bits: 00e9 gives 0xE, then 0xE9.
        n = n << 4 | static_cast<uint32_t>(v);
    }
    return n;
}

// Decodes a \u escape (the "u" consumed) into `out`, pairing surrogates.
ReadStatus decode_unicode_escape(Reader& r, std::string& out) {
    auto first = read_hex4(r);
    if (!first) return err(std::move(first).error());
    uint32_t c = *first;
    // The second half of a surrogate pair cannot come first.
    if (c >= 0xDC00 && c <= 0xDFFF) {
        return err(r.error_consumed("lone leading surrogate in hex escape"));
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
        for (const char want : {'\\', 'u'}) {
            if (r.at_end()) return err(r.error_eof(kEofString));
            const char got = r.peek();
            r.advance();
            if (got != want) return err(r.error_consumed("unexpected end of hex escape"));
        }
        auto second = read_hex4(r);
        if (!second) return err(std::move(second).error());
        if (*second < 0xDC00 || *second > 0xDFFF) {
            return err(r.error_consumed("lone leading surrogate in hex escape"));
        }
        // Each half carries 10 bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (*second - 0xDC00);
    }
    append_utf8(out, c);
    return Unit{};
}

// Decodes one escape (the backslash consumed) into `out`.
ReadStatus decode_escape(Reader& r, std::string& out) {
    if (r.at_end()) return err(r.error_eof(kEofString));
    const char c = r.peek();
    r.advance();
    switch (c) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
            return decode_unicode_escape(r, out);
        default:
            return err(r.error_consumed("invalid escape"));
    }
    return Unit{};
}

// The byte at the cursor is a control byte or the input has ended: the string's error.
ReadError string_stop_error(Reader& r) {
    if (r.at_end()) return r.error_eof(kEofString);
    // Consumed so that error_consumed() names the control byte itself.
    r.advance();
    return r.error_consumed(kControl);
}

Result<std::string_view, ReadError> checked(Reader& r, std::string_view content, bool high) {
    // Pure ASCII needs no check. `high` may be set by a byte after the string's end, which costs
    // only a needless check. Callers have consumed the closing quotation mark, so the error names
    // it.
    if (high && r.checks_utf8() && !is_valid_utf8(content)) {
        return err(r.error_consumed("invalid unicode code point"));
    }
    return content;
}

}  // namespace

// The next byte must be the opening quotation mark; it is consumed unchecked. A view into the
// scratch buffer holds only until the next string with escapes is read, so the caller must copy or
// use it before then.
Result<std::string_view, ReadError> read_string(Reader& r) {
    r.advance();  // the opening quotation mark
    const char* start = r.cursor();
    bool high = false;
    const char* p = scan_plain(start, r.end(), high);
    r.set_cursor(p);
    if (p == r.end() || *p != '\\') {
        if (p == r.end() || *p != '"') return err(string_stop_error(r));
        r.advance();
        return checked(r, std::string_view(start, static_cast<size_t>(p - start)), high);
    }
    // Escapes: decode into the scratch buffer.
    std::string& out = r.scratch();
    // Replaces what an earlier string left, starting with the plain text before the first
    // backslash. For a\nb the buffer holds "a", then gains the line feed, then the run "b".
    out.assign(start, p);
    for (;;) {
        // At a backslash.
        r.advance();
        if (auto st = decode_escape(r, out); !st) return err(std::move(st).error());
        const char* run = r.cursor();
        // `high` is only ever set, never cleared, so it covers all runs of the string.
        p = scan_plain(run, r.end(), high);
        out.append(run, p);
        r.set_cursor(p);
        if (p == r.end()) return err(string_stop_error(r));
        if (*p == '"') {
            r.advance();
            return checked(r, out, high);
        }
        if (*p != '\\') return err(string_stop_error(r));
    }
}

ReadStatus skip_string(Reader& r) {
    r.advance();
    bool high = false;
    for (;;) {
        const char* p = scan_plain(r.cursor(), r.end(), high);
        r.set_cursor(p);
        if (p == r.end() || (*p != '"' && *p != '\\')) return err(string_stop_error(r));
        r.advance();
        // p still points at the byte just consumed, a quotation mark or a backslash.
        if (*p == '"') return Unit{};
        if (r.at_end()) return err(r.error_eof(kEofString));
        const char c = r.peek();
        // Consuming the byte after the backslash keeps an escaped quotation mark from ending the
        // string.
        r.advance();
        switch (c) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u':
                if (auto hex = read_hex4(r); !hex) return err(std::move(hex).error());
                break;
            default:
                return err(r.error_consumed("invalid escape"));
        }
    }
}

}  // namespace vantorel::json
