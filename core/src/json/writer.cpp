/*
 * Formats JSON values and appends them to the Output's buffer. Text is copied in runs between the
 * bytes that need an escape. Integers and times are laid out in a local array sized for the
 * longest result, then appended at once. The digit helpers take a write position and return the
 * one after their last digit, which lets date_time chain them.
 */
#include "json/writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "json/number_format.hpp"

namespace vantorel::json {

namespace {

// 0: copied as is; otherwise the letter of a short escape, or 'u' for \u00XX.
constexpr std::array<char, 256> make_escape_table() {
    std::array<char, 256> table{};
    // This general fill must come first: the short escapes below replace five of its entries.
    // Bytes from 0x80 up stay 0, so UTF-8 passes unchanged.
    for (int c = 0; c < 0x20; ++c) table[c] = 'u';
    table['"'] = '"';
    table['\\'] = '\\';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    return table;
}

constexpr std::array<char, 256> kEscape = make_escape_table();

// The value must be below 100; the tens place would otherwise leave the digit range.
char* two_digits(char* p, unsigned value) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

// Fills from the right, so short values gain leading zeros: 45 with count 3 gives 045. Digits
// beyond count would be lost.
char* fixed_digits(char* p, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + count;
}

// Years outside 0..9999 take a sign and at least four digits.
char* year_digits(char* p, int64_t year) {
    if (year >= 0 && year <= 9999) return fixed_digits(p, static_cast<uint32_t>(year), 4);
    *p++ = year < 0 ? '-' : '+';
    // Adding 1 before negating keeps the smallest int64_t from overflowing: -5 becomes 4, then 5.
    const uint64_t magnitude =
        year < 0 ? static_cast<uint64_t>(-(year + 1)) + 1 : static_cast<uint64_t>(year);
    // Only negative years can be this small here: -5 is written -0005.
    if (magnitude < 1000) return fixed_digits(p, static_cast<uint32_t>(magnitude), 4);
    return std::to_chars(p, p + 20, magnitude).ptr;
}

}  // namespace

void Output::text(std::string_view value) {
    raw('"');
    // Start of the bytes not yet copied; each escape flushes up to itself and moves this past it.
    const char* run = value.data();
    const char* const end = run + value.size();
    for (const char* p = run; p != end; ++p) {
        // The cast matters where char is signed: a byte above 0x7F would give a negative index.
        const char esc = kEscape[static_cast<unsigned char>(*p)];
        if (esc == 0) continue;
        raw({run, static_cast<std::size_t>(p - run)});
        run = p + 1;
        if (esc != 'u') {
            const char pair[2] = {'\\', esc};
            raw({pair, 2});
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(*p);
            const char seq[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            raw({seq, 6});
        }
    }
    raw({run, static_cast<std::size_t>(end - run)});
    raw('"');
}

void Output::i32(int32_t value) {
    // Eleven characters hold -2147483648, the longest int32_t.
    char digits[11];
    buf_.append(digits,
                static_cast<std::size_t>(std::to_chars(digits, digits + 11, value).ptr - digits));
}

void Output::u64(uint64_t value) {
    char digits[20];
    buf_.append(digits,
                static_cast<std::size_t>(std::to_chars(digits, digits + 20, value).ptr - digits));
}

void Output::f64(double value) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) return null();
    append_f64(buf_, value);
}

void Output::f32(float value) {
    if (!std::isfinite(value)) return null();
    append_f32(buf_, value);
}

void Output::date_time(const UtcDateTime& value) {
    // The longest text: quotes, a sign, the up to 20 digits of a 64-bit year, then
    // "-12-31T23:59:60.123456789Z".
    char text[2 + 1 + 20 + 26];
    char* p = text;
    *p++ = '"';
    const CivilDate date = value.date();
    p = year_digits(p, date.year);
    *p++ = '-';
    p = two_digits(p, date.month);
    *p++ = '-';
    p = two_digits(p, date.day);
    *p++ = 'T';
    const uint32_t second_of_day = value.second_of_day();
    // For example, 45296 gives 12, 34 and 56.
    p = two_digits(p, second_of_day / 3600);
    *p++ = ':';
    p = two_digits(p, second_of_day / 60 % 60);
    *p++ = ':';
    uint32_t nanos = value.nanos;
    // A leap second keeps its extra second in nanos: 1'500'000'000 is written as 60.500.
    if (value.is_leap_second()) {
        p = two_digits(p, 60);
        nanos -= 1'000'000'000u;
    } else {
        p = two_digits(p, second_of_day % 60);
    }
    if (nanos != 0) {
        *p++ = '.';
        // The shortest of 3, 6 or 9 digits that loses nothing: 120'000'000 gives .120, 120'500'000
        // gives .120500. A whole second has no fraction.
        if (nanos % 1'000'000 == 0) {
            p = fixed_digits(p, nanos / 1'000'000, 3);
        } else if (nanos % 1'000 == 0) {
            p = fixed_digits(p, nanos / 1'000, 6);
        } else {
            p = fixed_digits(p, nanos, 9);
        }
    }
    *p++ = 'Z';
    *p++ = '"';
    buf_.append(text, static_cast<std::size_t>(p - text));
}

}  // namespace vantorel::json
