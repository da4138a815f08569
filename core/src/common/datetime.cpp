/*
 * Converts between calendar dates and day counts from 1970-01-01, and builds UTC instants on top
 * of them. Both conversions let the year begin in March, so the leap day comes last, and work
 * inside a 400-year era of 146097 days. An instant finds its date through a floored day count, so
 * times before 1970 land on the right day.
 */
#include "common/datetime.hpp"

namespace vantorel {

// Howard Hinnant's days_from_civil / civil_from_days, over 64-bit years.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // January and February belong to the previous March-based year: 1970-01-01 is worked out in
    // year 1969.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days lie between 0000-03-01 and 1970-01-01. For the latter, era 4 and doe 135080 give
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

CivilDate civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The era's last day, 146096, gives 145999 /
    // 365 = 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    return {y, m, d};
}

bool is_leap_year(int64_t y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

unsigned days_in_month(int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

std::optional<UtcDateTime> make_utc(int64_t year, unsigned month, unsigned day, unsigned hour,
                                    unsigned minute, unsigned second, uint32_t nanos) {
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month) || hour > 23 || minute > 59 || second > 59 ||
        nanos >= 2'000'000'000u) {
        return std::nullopt;
    }
    const int64_t days = days_from_civil(year, month, day);
    return UtcDateTime{days * 86400 + hour * 3600 + minute * 60 + second, nanos};
}

UtcDateTime UtcDateTime::now() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    int64_t s = ns / 1'000'000'000;
    int64_t rem = ns % 1'000'000'000;
    // Division truncates toward zero, so 1 ns before 1970 arrives as 0 and -1; it becomes second
    // -1 with nanos 999'999'999.
    if (rem < 0) {
        rem += 1'000'000'000;
        --s;
    }
    return {s, static_cast<uint32_t>(rem)};
}

// Floor division and its remainder without negating or multiplying back, which would overflow
// at the ends of the 64-bit range.
int64_t UtcDateTime::days_since_epoch() const {
    return seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
}

uint32_t UtcDateTime::second_of_day() const {
    const int64_t rest = seconds % 86400;
    return static_cast<uint32_t>(rest < 0 ? rest + 86400 : rest);
}

CivilDate UtcDateTime::date() const {
    return civil_from_days(days_since_epoch());
}

}  // namespace vantorel
