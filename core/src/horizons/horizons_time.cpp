/*
 * Reads and writes date text and moves instants by nanoseconds. Parsing walks a cursor from the
 * year to the fraction, stops at the first mismatch, then checks the ranges and hands the fields
 * to make_utc. Both writers split an instant with fields_of and share append_date_time, so they
 * show a leap second alike. No state is kept between calls.
 */
#include "horizons/horizons_time.hpp"

#include <array>
#include <charconv>

namespace vantorel {
namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;

// With last_second, the inclusive bounds of the range: midnight on the first day of kMinYear and
// 23:59:59 on the last day of kMaxYear.
int64_t first_second() {
    return days_from_civil(kMinYear, 1, 1) * 86400;
}
int64_t last_second() {
    return days_from_civil(kMaxYear, 12, 31) * 86400 + 86399;
}

constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A small cursor over the date text.
struct Reader {
    std::string_view s;
    std::size_t i = 0;

    bool at_end() const { return i >= s.size(); }
    bool literal(char c) {
        if (at_end() || s[i] != c) return false;
        ++i;
        return true;
    }
    // On failure neither out nor the cursor changes. The subtraction cannot wrap, because the
    // cursor never passes the end of the text.
    bool two_digits(unsigned& out) {
        if (s.size() - i < 2 || !is_digit(s[i]) || !is_digit(s[i + 1])) return false;
        out = static_cast<unsigned>((s[i] - '0') * 10 + (s[i + 1] - '0'));
        i += 2;
        return true;
    }
};

// Judges by where the cursor stopped, so it must be called before the cursor moves again. A lone
// digit where two are needed reports invalid characters, since the cursor still stands on it.
std::string invalid(const Reader& r) {
    return r.at_end() ? "premature end of input" : "input contains invalid characters";
}

// The width is a minimum: 7 at width 2 gives "07", while 12345 at width 4 keeps its five digits. A
// uint64_t has at most 20 digits, so the buffer is large enough.
void append_padded(std::string& out, uint64_t value, int width) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    for (auto n = end - buf; n < width; ++n) out += '0';
    out.append(buf, end);
}

// Year as four digits, or with a sign and at least four digits outside 0..9999.
void append_year(std::string& out, int64_t year) {
    if (year < 0 || year > 9999) out += year < 0 ? '-' : '+';
    append_padded(out, static_cast<uint64_t>(year < 0 ? -year : year), 4);
}

struct Fields {
    CivilDate date;
    unsigned hour, minute, second;
    uint32_t nanos;  // below 1e9
};

Fields fields_of(UtcDateTime t) {
    const uint32_t sod = t.second_of_day();
    Fields f{t.date(), sod / 3600, sod / 60 % 60, sod % 60, t.nanos};
    // A leap second is stored as the second before it with nanos of 1e9 or more. At 23:59:59 with
    // nanos 1'500'000'000, this gives second 60 and nanos 500'000'000.
    if (t.is_leap_second()) {
        f.second += 1;
        f.nanos -= static_cast<uint32_t>(kNanosPerSecond);
    }
    return f;
}

void append_date_time(std::string& out, const Fields& f) {
    append_year(out, f.date.year);
    out += '-';
    append_padded(out, f.date.month, 2);
    out += '-';
    append_padded(out, f.date.day, 2);
    out += ' ';
    append_padded(out, f.hour, 2);
    out += ':';
    append_padded(out, f.minute, 2);
    out += ':';
    append_padded(out, f.second, 2);
}

}  // namespace

std::optional<UtcDateTime> shift_nanos(UtcDateTime t, int64_t nanos) {
    int64_t seconds = t.seconds + nanos / kNanosPerSecond;
    int64_t sub = static_cast<int64_t>(t.nanos) + nanos % kNanosPerSecond;
    // Division and remainder truncate toward zero, so a negative shift can leave sub below zero.
    // Moving 00:00:00 by -69.184 s subtracts 69 seconds and leaves sub at -184'000'000; one borrow
    // makes it 816'000'000 and the time 23:58:50.816 of the day before.
    while (sub < 0) {
        sub += kNanosPerSecond;
        --seconds;
    }
    // A leap second arrives with nanos of 1e9 or more and is carried into the next second here.
    // Such a value plus a positive remainder can need two carries, hence a loop.
    while (sub >= kNanosPerSecond) {
        sub -= kNanosPerSecond;
        ++seconds;
    }
    if (seconds < first_second() || seconds > last_second()) return std::nullopt;
    return UtcDateTime{seconds, static_cast<uint32_t>(sub)};
}

Result<UtcDateTime, std::string> parse_calendar_date(std::string_view text) {
    Reader r{text};
    int64_t year = 0;
    bool negative = false;
    if (r.literal('+') || (negative = r.literal('-'))) {
        const std::size_t start = r.i;
        // A signed year takes one to ten digits, which keeps the sum well inside int64_t. An
        // eleventh digit is left unread and fails the dash test below.
        while (!r.at_end() && is_digit(text[r.i]) && r.i - start < 10) {
            year = year * 10 + (text[r.i++] - '0');
        }
        if (r.i == start) return err(invalid(r));
        if (negative) year = -year;
    } else {
        for (int k = 0; k < 4; ++k) {
            if (r.at_end() || !is_digit(text[r.i])) return err(invalid(r));
            year = year * 10 + (text[r.i++] - '0');
        }
    }
    if (!r.literal('-')) return err(invalid(r));
    // Guards the three fixed character reads in the month search.
    if (text.size() - r.i < 3) return err(std::string("premature end of input"));
    unsigned month = 0;
    for (unsigned m = 0; m < kMonths.size() && month == 0; ++m) {
        const std::string_view name = kMonths[m];
        if (lower(text[r.i]) == name[0] && lower(text[r.i + 1]) == name[1] &&
            lower(text[r.i + 2]) == name[2]) {
            month = m + 1;
        }
    }
    if (month == 0) return err(std::string("input contains invalid characters"));
    r.i += 3;
    unsigned day = 0, hour = 0, minute = 0, second = 0;
    // The chain stops at the first part that does not match, which leaves the cursor there for
    // invalid to judge.
    if (!r.literal('-') || !r.two_digits(day) || !r.literal(' ') || !r.two_digits(hour) ||
        !r.literal(':') || !r.two_digits(minute) || !r.literal(':') || !r.two_digits(second)) {
        return err(invalid(r));
    }
    uint32_t nanos = 0;
    if (r.literal('.')) {
        const std::size_t start = r.i;
        uint32_t scale = 100'000'000;
        // The first digit counts hundreds of millions of nanoseconds, so ".5" gives 500'000'000.
        // After nine digits scale has become 0, and later digits are consumed but add nothing.
        for (; !r.at_end() && is_digit(text[r.i]); ++r.i) {
            nanos += static_cast<uint32_t>(text[r.i] - '0') * scale;
            scale /= 10;
        }
        if (r.i == start) return err(invalid(r));
    }
    if (!r.at_end()) return err(std::string("trailing input"));
    // Second 60 is refused, so a leap second cannot be read from text. The day is only held to
    // 1..31 here; the month's own length is left to make_utc.
    if (hour > 23 || minute > 59 || second > 59 || day < 1 || day > 31 || year < kMinYear ||
        year > kMaxYear) {
        return err(std::string("input is out of range"));
    }
    auto t = make_utc(year, month, day, hour, minute, second, nanos);
    if (!t) return err(std::string("no such date"));
    return *t;
}

std::string format_quoted_seconds(UtcDateTime t) {
    std::string out = "'";
    append_date_time(out, fields_of(t));
    out += '\'';
    return out;
}

std::string format_utc_instant(UtcDateTime t) {
    const Fields f = fields_of(t);
    std::string out;
    append_date_time(out, f);
    // The shortest exact group is chosen and padded on the left: 816'000'000 gives ".816",
    // 5'000'000 gives ".005" and 1'500'000 gives ".001500".
    if (f.nanos != 0) {
        int digits = 9;
        uint32_t value = f.nanos;
        if (value % 1'000'000 == 0) {
            digits = 3;
            value /= 1'000'000;
        } else if (value % 1'000 == 0) {
            digits = 6;
            value /= 1'000;
        }
        out += '.';
        append_padded(out, value, digits);
    }
    out += " UTC";
    return out;
}

}  // namespace vantorel
