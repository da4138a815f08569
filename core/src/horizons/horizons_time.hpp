#pragma once
// Instants on the Horizons road: the fixed TDB offset, the service's calendar-date text
// ("2024-Jan-01 00:00:00.0000") and the two ways this road writes an instant.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/datetime.hpp"
#include "common/result.hpp"

namespace vantorel {

// TDB = UTC + 69.184 s, with no leap-second table.
inline constexpr int64_t kTdbOffsetNanos = 69'184'000'000;

// The instant moved by a signed number of nanoseconds; none when it leaves the date-time range.
// A leap second counts as the second after :59.
std::optional<UtcDateTime> shift_nanos(UtcDateTime t, int64_t nanos);

inline std::optional<UtcDateTime> tdb_to_utc(UtcDateTime tdb) {
    return shift_nanos(tdb, -kTdbOffsetNanos);
}
inline std::optional<UtcDateTime> utc_to_tdb(UtcDateTime utc) {
    return shift_nanos(utc, kTdbOffsetNanos);
}

// Reads "YYYY-Mon-DD HH:MM:SS" with an optional ".fraction" (first nine digits kept) and nothing
// after it; the month in any letter case, the year optionally signed. The error is a short
// description of what is wrong.
Result<UtcDateTime, std::string> parse_calendar_date(std::string_view text);

// "'2024-01-01 00:01:09'": quoted, whole seconds, the fraction dropped.
std::string format_quoted_seconds(UtcDateTime t);

// "2019-12-31 23:58:51.816 UTC": the fraction only when it is not zero, in 3, 6 or 9 digits.
std::string format_utc_instant(UtcDateTime t);

}  // namespace vantorel
