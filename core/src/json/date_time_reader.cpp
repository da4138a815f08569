/*
 * Checks for the opening quote before reading, so that a value of another kind is reported in
 * date-time terms, then parses the decoded text.
 */
#include "json/date_time_reader.hpp"

#include <string>

#include "common/datetime_parse.hpp"
#include "json/string_reader.hpp"
#include "json/value_readers.hpp"

namespace vantorel::json {

Result<UtcDateTime, ReadError> read_date_time(Reader& r) {
    r.skip_ws();
    if (r.at_end() || r.peek() != '"') {
        return err(invalid_type(r, "an RFC 3339 formatted date and time string"));
    }
    auto text = read_string(r);
    if (!text) return err(std::move(text).error());
    auto parsed = parse_date_time(*text);
    // The whole string is consumed by now, which puts the error at its closing quote.
    if (!parsed) return err(r.error_consumed(std::string(display(parsed.error()))));
    return *parsed;
}

Result<std::optional<UtcDateTime>, ReadError> read_optional_date_time(Reader& r) {
    return read_optional(r, read_date_time);
}

}  // namespace vantorel::json
