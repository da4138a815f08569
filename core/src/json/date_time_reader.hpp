#pragma once
// A date-time value: a JSON string holding an RFC 3339 date and time with an offset.
#include <optional>

#include "common/datetime.hpp"
#include "json/reader.hpp"

namespace vantorel::json {

// Reads the string and converts its date-time to UTC (common/datetime_parse.hpp). A text that is
// not a date-time fails at the closing quote with one of the five date-time messages; a value
// that is not a string with "invalid type: ..., expected an RFC 3339 formatted date and time
// string". In the optional form null is absent.
Result<UtcDateTime, ReadError> read_date_time(Reader& r);
Result<std::optional<UtcDateTime>, ReadError> read_optional_date_time(Reader& r);

}  // namespace vantorel::json
