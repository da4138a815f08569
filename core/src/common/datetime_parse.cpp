/*
 * Reads a date and time in one forward pass: the local fields, then the offset, then a check that
 * nothing but white space is left, and last the conversion to UTC. One Cursor is handed from
 * reader to reader, and each continues where the one before stopped. The first failure ends the
 * parse, so the order of the checks decides which error is reported. The day is held against its
 * month only after the whole text has been read.
 */
#include "common/datetime_parse.hpp"

#include <cstdint>

#include "common/utf8.hpp"

namespace vantorel {

namespace {

using Error = DateTimeParseError;

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// A read position in a borrowed view, which must outlive it. peek() does not test for the end, so
// callers ask at_end() first.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    char peek() const { return text_[pos_]; }
    void advance() { ++pos_; }

    void skip_space() {
        while (!at_end()) {
            size_t next = pos_;
            // A malformed sequence decodes to kInvalidCodePoint, which is not white space, so
            // skipping stops in front of it.
            if (!is_unicode_space(decode_utf8(text_, next))) return;
            pos_ = next;
        }
    }

    // Consumes U+2212 MINUS SIGN when it is next.
    bool take_minus_sign() {
        if (text_.substr(pos_, 3) != "\xE2\x88\x92") return false;
        pos_ += 3;
        return true;
    }

    // Reads min..max digits as a number (saturating far beyond any valid field).
    Result<int64_t, Error> digits(size_t min, size_t max) {
        int64_t value = 0;
        size_t n = 0;
        while (n < max && !at_end() && peek() >= '0' && peek() <= '9') {
            // Further digits are still consumed once the value reaches 1e12, but no longer added.
            // The value stays below 1e13, which cannot overflow and is far outside the year range.
            if (value < 1'000'000'000'000) value = value * 10 + (peek() - '0');
            advance();
            ++n;
        }
        if (n >= min) return value;
        // Too few digits is TooShort at the end of the text and Invalid in front of another
        // character.
        return err(at_end() ? Error::TooShort : Error::Invalid);
    }

    // Consumes `c`, else the error for what stands there.
    Result<Unit, Error> expect(char c) {
        if (at_end()) return err(Error::TooShort);
        if (peek() != c) return err(Error::Invalid);
        advance();
        return Unit{};
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Defines `var` from a successful result, or returns the error from the enclosing function. It
// expands to several statements, so it cannot be the body of an `if` without braces.
#define VANTOREL_TRY(var, expr)                          \
    auto var##_result = (expr);                          \
    if (!var##_result) return err(var##_result.error()); \
    const auto var = *var##_result

// The fields as written, before the offset is applied; second may still be 60.
struct Local {
    int64_t year;
    int64_t month, day, hour, minute, second;
    uint32_t nanos;
};

Result<int64_t, Error> read_year(Cursor& c) {
    c.skip_space();
    if (c.at_end()) return err(Error::TooShort);
    int sign = 0;
    if (c.peek() == '+' || c.peek() == '-') {
        sign = c.peek() == '-' ? -1 : 1;
        c.advance();
    }
    // Without a sign the fifth digit is left unread, so "20240-01-01" fails at the separator as
    // Invalid, while "+20240-01-01" is read in full.
    VANTOREL_TRY(year, c.digits(1, sign == 0 ? 4 : SIZE_MAX));
    const int64_t value = sign < 0 ? -year : year;
    if (value < kMinYear || value > kMaxYear) return err(Error::OutOfRange);
    return value;
}

// One field of the date or time: white space, 1-2 digits within [lo, hi].
Result<int64_t, Error> read_field(Cursor& c, int64_t lo, int64_t hi) {
    c.skip_space();
    VANTOREL_TRY(v, c.digits(1, 2));
    if (v < lo || v > hi) return err(Error::OutOfRange);
    return v;
}

Result<Unit, Error> read_separator(Cursor& c, char sep) {
    c.skip_space();
    return c.expect(sep);
}

// Without a "." nothing is consumed and the fraction is 0; after a "." at least one digit must
// follow.
Result<uint32_t, Error> read_fraction(Cursor& c) {
    if (c.at_end() || c.peek() != '.') return 0u;
    c.advance();
    if (c.at_end()) return err(Error::TooShort);
    if (c.peek() < '0' || c.peek() > '9') return err(Error::Invalid);
    uint32_t nanos = 0;
    int n = 0;
    while (!c.at_end() && c.peek() >= '0' && c.peek() <= '9') {
        if (n < 9) {
            nanos = nanos * 10 + static_cast<uint32_t>(c.peek() - '0');
            ++n;
        }
        c.advance();
    }
    // Scales a short fraction to nanoseconds: ".5" gives 5 after one digit, and eight more factors
    // of ten make 500'000'000.
    for (; n < 9; ++n) nanos *= 10;
    return nanos;
}

// "UTC" in any case, its first letter next.
Result<Unit, Error> read_word_utc(Cursor& c) {
    for (const char want : {'u', 't', 'c'}) {
        if (c.at_end()) return err(Error::TooShort);
        // Setting bit 0x20 turns an ASCII capital into its small letter.
        if ((c.peek() | 0x20) != want) return err(Error::Invalid);
        c.advance();
    }
    return Unit{};
}

// The offset in seconds east of UTC.
Result<int64_t, Error> read_offset(Cursor& c) {
    c.skip_space();
    if (c.at_end()) return err(Error::TooShort);
    const char first = c.peek();
    if (first == 'Z' || first == 'z') {
        c.advance();
        return 0;
    }
    if (first == 'U' || first == 'u') {
        if (auto st = read_word_utc(c); !st) return err(st.error());
        return 0;
    }
    int sign;
    if (first == '+' || first == '-') {
        sign = first == '-' ? -1 : 1;
        // The ASCII signs are one byte, but U+2212 is three, so it is matched as a whole in the
        // next branch.
        c.advance();
    } else if (c.take_minus_sign()) {
        sign = -1;
    } else {
        return err(Error::Invalid);
    }
    VANTOREL_TRY(hours, c.digits(2, 2));
    // Any run of ":" and white space between hours and minutes.
    for (;;) {
        // The colon may be missing: "+0530", "+05:30" and "+05 : 30" all give 5 * 3600 + 30 * 60 =
        // 19800.
        c.skip_space();
        if (c.at_end() || c.peek() != ':') break;
        c.advance();
    }
    if (c.at_end()) return err(Error::TooShort);
    // The first minute digit is judged before the second is read, so "+05:6" is OutOfRange and not
    // TooShort.
    if (c.peek() > '5' && c.peek() <= '9') return err(Error::OutOfRange);
    VANTOREL_TRY(minutes, c.digits(2, 2));
    // Hours are checked after the minutes: "+24" alone is TooShort, "+24:00" is OutOfRange.
    if (hours >= 24) return err(Error::OutOfRange);
    return sign * (hours * 3600 + minutes * 60);
}

Result<Local, Error> read_local(Cursor& c) {
    Local t{};
    VANTOREL_TRY(year, read_year(c));
    t.year = year;
    if (auto st = read_separator(c, '-'); !st) return err(st.error());
    VANTOREL_TRY(month, read_field(c, 1, 12));
    t.month = month;
    if (auto st = read_separator(c, '-'); !st) return err(st.error());
    VANTOREL_TRY(day, read_field(c, 1, 31));
    t.day = day;
    if (c.at_end()) return err(Error::TooShort);
    // No white space is skipped before this character. A space counts as the separator itself, so
    // " T" fails at the hour, while more spaces are skipped by the hour's read_field.
    if (c.peek() != 'T' && c.peek() != 't' && c.peek() != ' ') return err(Error::Invalid);
    c.advance();
    VANTOREL_TRY(hour, read_field(c, 0, 23));
    t.hour = hour;
    if (auto st = read_separator(c, ':'); !st) return err(st.error());
    VANTOREL_TRY(minute, read_field(c, 0, 59));
    t.minute = minute;
    if (auto st = read_separator(c, ':'); !st) return err(st.error());
    VANTOREL_TRY(second, read_field(c, 0, 60));
    t.second = second;
    VANTOREL_TRY(nanos, read_fraction(c));
    t.nanos = nanos;
    return t;
}

#undef VANTOREL_TRY

}  // namespace

std::string_view display(DateTimeParseError error) {
    switch (error) {
        case Error::OutOfRange:
            return "input is out of range";
        case Error::Invalid:
            return "input contains invalid characters";
        case Error::TooShort:
            return "premature end of input";
        case Error::Trailing:
            return "trailing input";
        case Error::Impossible:
            return "no possible date and time matching input";
    }
    return "input contains invalid characters";
}

Result<UtcDateTime, DateTimeParseError> parse_date_time(std::string_view text) {
    Cursor c(text);
    auto local = read_local(c);
    if (!local) return err(local.error());
    auto offset = read_offset(c);
    if (!offset) return err(offset.error());
    c.skip_space();
    if (!c.at_end()) return err(Error::Trailing);

    const Local& t = *local;
    // read_field let any day up to 31 pass. 2023-02-29 is stopped here, as days_in_month gives 28.
    if (t.day > static_cast<int64_t>(days_in_month(t.year, static_cast<unsigned>(t.month)))) {
        return err(Error::OutOfRange);
    }
    // Second 60 is kept as second 59 with an extra second of nanos.
    const bool leap = t.second == 60;
    const int64_t local_seconds =
        days_from_civil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) *
            86400 +
        t.hour * 3600 + t.minute * 60 + (leap ? 59 : t.second);
    // The offset counts east of UTC, so it is subtracted: 00:30 at +01:00 is 23:30 UTC on the day
    // before. With the leap second added, nanos reach at most 1'999'999'999.
    const UtcDateTime utc{local_seconds - *offset, t.nanos + (leap ? 1'000'000'000u : 0u)};
    // The offset can push a valid local time over the edge: the last hour of kMaxYear at -01:00
    // falls in the next year.
    const int64_t year = utc.date().year;
    if (year < kMinYear || year > kMaxYear) return err(Error::Impossible);
    return utc;
}

}  // namespace vantorel
