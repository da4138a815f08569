#include "horizons/number_text.hpp"

#include <charconv>
#include <limits>
#include <system_error>

namespace vantorel::text {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool iequals(std::string_view a, std::string_view lower_b) {
    if (a.size() != lower_b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (c != lower_b[i]) return false;
    }
    return true;
}

// Decimal exponent of the leading digit of an out-of-range literal: positive means overflow.
long magnitude(std::string_view s) {
    long lead = 0;  // digits before the point, from the first non-zero one; or minus zeros after
    std::size_t i = 0;
    bool nonzero = false;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        nonzero = nonzero || s[i] != '0';
        if (nonzero) ++lead;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && is_digit(s[i]); ++i) {
            if (nonzero) continue;
            --lead;
            nonzero = s[i] != '0';
        }
    }
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        for (; i < s.size() && is_digit(s[i]); ++i) {
            if (exponent < 1'000'000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return lead + exponent;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view s) {
    bool negative = false;
    std::string_view body = s;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return std::nullopt;
    double value = 0;
    if (is_digit(body[0]) || body[0] == '.') {
        // from_chars reads exactly this grammar when it starts with a digit or a point and must
        // consume the whole text; its own extensions (inf, nan(...)) start with a letter.
        const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value,
                                               std::chars_format::general);
        if (end != body.data() + body.size()) return std::nullopt;
        if (ec == std::errc::result_out_of_range) {
            value = magnitude(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        } else if (ec != std::errc()) {
            return std::nullopt;
        }
    } else if (iequals(body, "inf") || iequals(body, "infinity")) {
        value = std::numeric_limits<double>::infinity();
    } else if (iequals(body, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace vantorel::text
