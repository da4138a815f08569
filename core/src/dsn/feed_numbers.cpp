/*
 * Reads the feed's decimal texts into numbers without locale, and trims Unicode white space. The
 * float readers share one template, which strips the sign, handles the named values itself and
 * leaves digits to from_chars; a literal out of range is then sorted into infinity or zero by its
 * decimal exponent. Integers take a separate path through an unsigned magnitude. None of the
 * readers trims, so a caller that expects padding calls trim_unicode_space() first.
 */
#include "dsn/feed_numbers.hpp"

#include <charconv>
#include <limits>
#include <system_error>

namespace vantorel::dsn {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Only the first argument is folded, and only in ASCII; the second must already be lower case.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// For a literal that from_chars found out of range: true when it is too large, false when too
// small. Decided by the decimal exponent of its first significant digit.
bool is_too_large(std::string_view body) {
    size_t i = 0;
    int64_t magnitude = 0;
    int64_t int_digits = 0;
    bool significant = false;
    for (; i < body.size() && is_digit(body[i]); ++i) {
        if (body[i] != '0') significant = true;
        if (significant) ++int_digits;
    }
    if (significant) {
        // The first significant digit of 123 stands for hundreds, so the magnitude is 2. For
        // 0.0012 two zeros follow the point, which gives -3.
        magnitude = int_digits - 1;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        int64_t zeros = 0;
        for (; i < body.size() && is_digit(body[i]); ++i) {
            if (!significant) {
                if (body[i] == '0') {
                    ++zeros;
                } else {
                    significant = true;
                    magnitude = -(zeros + 1);
                }
            }
        }
    }
    int64_t exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
        for (; i < body.size() && is_digit(body[i]); ++i) {
            // Growth stops below 10^10, so a long run of exponent digits cannot overflow.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // 0.0012e400 gives -3 + 400 = 397, too large; 123e-400 gives 2 - 400 = -398, too small. The
    // sign is enough because a literal out of range lies far from 1 on either side.
    return magnitude + exponent >= 0;
}

template <class F>
std::optional<F> read_float(std::string_view text) {
    // from_chars refuses a leading plus, so the sign is removed here and applied at the end.
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    F value;
    if ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')) {
        if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity")) {
            value = std::numeric_limits<F>::infinity();
        } else if (equals_ignoring_case(text, "nan")) {
            value = std::numeric_limits<F>::quiet_NaN();
        } else {
            return std::nullopt;
        }
        return negative ? -value : value;
    }
    // from_chars takes a sign of its own; only a digit or a point may start the rest.
    if (!is_digit(text[0]) && text[0] != '.') return std::nullopt;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Tested before the range error, because from_chars moves ptr past the whole number even when
    // it does not fit: "1e999" goes on to become infinity, while "1e999x" and "12 " are
    // unreadable.
    if (ptr != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        value = is_too_large(text) ? std::numeric_limits<F>::infinity() : F(0);
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<double> read_f64(std::string_view text) {
    return read_float<double>(text);
}

std::optional<float> read_f32(std::string_view text) {
    return read_float<float>(text);
}

uint64_t rate_to_u64(double rate) {
    // 2^64 is exact as a double; every double below it converts without overflow.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    // Written as a negation so that NaN ends here too; converting NaN or a value this large to an
    // integer is undefined.
    if (!(rate < kTwoTo64)) return std::numeric_limits<uint64_t>::max();
    if (!(rate > 0)) return 0;
    return static_cast<uint64_t>(rate);
}

std::optional<int64_t> read_i64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (!is_digit(c)) return std::nullopt;
    }
    // Read the magnitude unsigned so that the most negative value fits.
    uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Catches a magnitude above 2^64 - 1; the signed limits are checked below.
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (!negative) {
        if (magnitude > kMax) return std::nullopt;
        return static_cast<int64_t>(magnitude);
    }
    if (magnitude > kMax + 1) return std::nullopt;
    // 2^63 has no positive int64_t counterpart, so it cannot be cast and then negated like the
    // others.
    if (magnitude == kMax + 1) return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(magnitude);
}

namespace {

// Length of the White_Space character that starts at p (within n bytes), or 0.
size_t space_at_start(const unsigned char* p, size_t n) {
    // Reads p[0] unchecked: n must be at least 1, which the trimming loops ensure by testing for
    // empty text.
    const unsigned char c = p[0];
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return 1;
    // U+0085 and U+00A0.
    if (c == 0xC2 && n >= 2 && (p[1] == 0x85 || p[1] == 0xA0)) return 2;
    if (n < 3) return 0;
    if (c == 0xE1 && p[1] == 0x9A && p[2] == 0x80) return 3;  // U+1680
    if (c == 0xE2 && p[1] == 0x80) {
        // U+2000 to U+200A, U+2028, U+2029 and U+202F.
        if ((p[2] >= 0x80 && p[2] <= 0x8A) || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF)
            return 3;
        return 0;
    }
    if (c == 0xE2 && p[1] == 0x81 && p[2] == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && p[1] == 0x80 && p[2] == 0x80) return 3;  // U+3000
    return 0;
}

// Length of the White_Space character that ends at p + n, or 0.
size_t space_at_end(const unsigned char* p, size_t n) {
    const unsigned char c = p[n - 1];
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return 1;
    // The length must match exactly: for the bytes " x" space_at_start() finds the space and
    // returns 1, which says nothing about the end.
    if (n >= 2 && space_at_start(p + n - 2, 2) == 2) return 2;
    if (n >= 3 && space_at_start(p + n - 3, 3) == 3) return 3;
    return 0;
}

}  // namespace

// Returns a view into the argument, so it lives no longer than that text. Text made only of spaces
// comes back empty.
std::string_view trim_unicode_space(std::string_view text) {
    while (!text.empty()) {
        const size_t k =
            space_at_start(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        if (k == 0) break;
        text.remove_prefix(k);
    }
    while (!text.empty()) {
        const size_t k =
            space_at_end(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        if (k == 0) break;
        text.remove_suffix(k);
    }
    return text;
}

}  // namespace vantorel::dsn
