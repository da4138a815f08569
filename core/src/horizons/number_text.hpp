#pragma once
// Decimal floating-point text as the tables write it, read without the locale.
#include <optional>
#include <string_view>

namespace vantorel::text {

// An optional sign, digits with an optional point, an optional exponent ("E" or "e", optional
// sign); or inf, infinity, nan in any letter case. The whole text must match. Values too large
// for a double read as infinity, too small ones as zero.
std::optional<double> parse_decimal(std::string_view s);

}  // namespace vantorel::text
