#pragma once
// Number readings of the DSN feed. Values are read whole and untrimmed; anything that is not a
// complete literal is unreadable (none). No locale is involved.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel::dsn {

// A decimal literal (optional sign, digits with optional fraction and exponent) or inf, infinity,
// nan in any letter case with an optional sign. Too large gives infinity, too small zero.
std::optional<double> read_f64(std::string_view text);
// The same, rounded straight from the decimal text to 32 bits.
std::optional<float> read_f32(std::string_view text);

// A rate above zero, truncated toward zero; 2^64 and above (and infinity) give the largest value.
uint64_t rate_to_u64(double rate);

// Optional sign then one or more ASCII digits, nothing else; none when it does not fit 64 bits.
std::optional<int64_t> read_i64(std::string_view text);

// Drops leading and trailing Unicode White_Space characters.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace vantorel::dsn
