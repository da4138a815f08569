#pragma once
// A UTC instant with nanoseconds. A leap second is kept as the minute's last regular second
// (..:59) with nanos of 1e9 or more, so 23:59:60.5 is seconds of 23:59:59 and nanos 1.5e9.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace vantorel {

struct CivilDate {
    int64_t year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct UtcDateTime {
    int64_t seconds = 0;  // seconds since 1970-01-01T00:00:00Z, leap seconds not counted
    uint32_t nanos = 0;   // 0..1'999'999'999; 1e9 and above mark a leap second

    friend bool operator==(const UtcDateTime&, const UtcDateTime&) = default;
    friend auto operator<=>(const UtcDateTime&, const UtcDateTime&) = default;

    static UtcDateTime from_unix(int64_t seconds, uint32_t nanos = 0) { return {seconds, nanos}; }
    static UtcDateTime now();

    int64_t days_since_epoch() const;  // floor(seconds / 86400)
    uint32_t second_of_day() const;    // 0..86399
    CivilDate date() const;
    bool is_leap_second() const { return nanos >= 1'000'000'000u; }
};

// Proleptic Gregorian calendar helpers.
int64_t days_from_civil(int64_t year, unsigned month, unsigned day);
CivilDate civil_from_days(int64_t days);
bool is_leap_year(int64_t year);
unsigned days_in_month(int64_t year, unsigned month);

// Builds an instant from calendar fields, checking ranges (second 0..59, nanos < 2e9).
std::optional<UtcDateTime> make_utc(int64_t year, unsigned month, unsigned day, unsigned hour,
                                    unsigned minute, unsigned second, uint32_t nanos = 0);

// Supported year range of the date-time type.
inline constexpr int64_t kMinYear = -262143;
inline constexpr int64_t kMaxYear = 262142;

}  // namespace vantorel
