#pragma once
// Reading an RFC 3339 date and time with a UTC offset, tolerantly:
//   - Unicode white space before every number of the date and time, before "-" and ":", at the
//     start, before the offset and at the end;
//   - year of 1-4 digits, or signed with any number of digits; month, day, hour, minute and
//     second of one or two digits; second 60 is a leap second;
//   - "T", "t" or one space between date and time; an optional fraction of any length (the first
//     nine digits count, the rest are dropped);
//   - offset "Z", "z", "UTC" in any case, or a sign (+, -, U+2212) with two hour digits, any run of
//     ":" and white space, and two minute digits; it must be below 24 hours.
// The result is converted to UTC; a leap second stays one (nanos of 1e9 and more).
#include <string_view>

#include "common/datetime.hpp"
#include "common/result.hpp"

namespace vantorel {

enum class DateTimeParseError {
    OutOfRange,  // "input is out of range"
    Invalid,     // "input contains invalid characters"
    TooShort,    // "premature end of input"
    Trailing,    // "trailing input"
    Impossible,  // "no possible date and time matching input"
};

std::string_view display(DateTimeParseError error);

Result<UtcDateTime, DateTimeParseError> parse_date_time(std::string_view text);

}  // namespace vantorel
