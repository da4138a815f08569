#pragma once
// JSON numbers: the grammar, the three kinds a number is read as, and conversion to f64.
#include <cstdint>

#include "json/reader.hpp"

namespace vantorel::json {

struct Number {
    enum class Kind : uint8_t {
        Unsigned,  // no sign, fraction or exponent, at most 18446744073709551615
        Negative,  // "-", no fraction or exponent, at least -9223372036854775808, not -0
        Float,     // everything else, -0 and integers beyond the two ranges included
    };
    Kind kind = Kind::Unsigned;
    uint64_t unsigned_value = 0;  // Kind::Unsigned
    int64_t negative_value = 0;   // Kind::Negative
    double float_value = 0;       // Kind::Float

    // The value as f64; integers go to the nearest double.
    double as_f64() const;
};

// Reads the number whose first byte ("-" or a digit) is next; the byte after it is left.
// Errors: "invalid number" (named as the reader's position rules say), "EOF while parsing a
// value" when the input ends after "-", ".", an exponent letter or its sign, and "number out of
// range" at the last digit when the magnitude exceeds the largest finite double. A magnitude too
// small for a double becomes zero with the number's sign.
Result<Number, ReadError> read_number(Reader& r);

// Passes over the number whose first byte is next, checking its grammar but not its size.
ReadStatus skip_number(Reader& r);

}  // namespace vantorel::json
