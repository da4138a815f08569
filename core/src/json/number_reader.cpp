/*
 * Reads a JSON number in two stages: one pass checks the grammar and notes where the parts lie,
 * then the noted span is converted. Plain integers are summed up in 64 bits; those that do not
 * fit, and numbers with a fraction or exponent, are parsed from the same text as a double. The
 * grammar pass leaves the cursor just past the number, and the conversion to double depends on
 * that, taking the cursor as the end of its text. Skipping a number stops after the first stage.
 */
#include "json/number_reader.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace vantorel::json {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where the grammar found the parts of a number.
struct Span {
    // The number's first byte, the "-" included when there is one.
    const char* start;
    const char* int_end;  // end of the integer digits
    bool negative;
    bool is_integer;  // no fraction and no exponent
};

const char* skip_digits(const char* p, const char* end) {
    while (p != end && is_digit(*p)) ++p;
    return p;
}

// Consumes the number's bytes by the JSON grammar.
Result<Span, ReadError> scan(Reader& r) {
    const char* const end = r.end();
    Span s{r.cursor(), nullptr, false, true};
    const char* p = s.start;
    // Read without an end check: the caller must already have seen "-" or a digit here.
    if (*p == '-') {
        s.negative = true;
        ++p;
        // error_next() names the byte at the cursor, so the cursor has to catch up with p before
        // an error is built: "-x" is reported at column 2.
        r.set_cursor(p);
        if (p == end) return err(r.error_eof("EOF while parsing a value"));
        if (!is_digit(*p)) return err(r.error_next("invalid number"));
    }
    if (*p == '0') {
        ++p;
        // A leading zero must stand alone: "01" fails at the "1", while "0", "0.5" and "0e1" go
        // on.
        if (p != end && is_digit(*p)) {
            r.set_cursor(p);
            return err(r.error_next("invalid number"));
        }
    } else {
        p = skip_digits(p, end);
    }
    s.int_end = p;
    if (p != end && *p == '.') {
        s.is_integer = false;
        ++p;
        r.set_cursor(p);
        if (p == end) return err(r.error_eof("EOF while parsing a value"));
        if (!is_digit(*p)) return err(r.error_next("invalid number"));
        p = skip_digits(p, end);
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        s.is_integer = false;
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        r.set_cursor(p);
        if (p == end) return err(r.error_eof("EOF while parsing a value"));
        if (!is_digit(*p)) return err(r.error_next("invalid number"));
        p = skip_digits(p, end);
    }
    r.set_cursor(p);
    return s;
}

// For a number that does not fit a double: true when its magnitude is at least 1 (an overflow),
// false when it is below 1 (an underflow to zero).
bool magnitude_at_least_one(const Span& s, const char* end) {
    const char* p = s.start + s.negative;
    // Decimal exponent of the first non-zero digit, before the written exponent.
    int64_t lead = 0;
    bool found = false;
    for (const char* q = p; q < s.int_end; ++q) {
        if (*q != '0') {
            // Counts the integer digits after this one: 1200 gives 3.
            lead = s.int_end - q - 1;
            found = true;
            break;
        }
    }
    const char* q = s.int_end;
    if (q < end && *q == '.') {
        ++q;
        // Runs on after the first non-zero digit is found, because q must reach the exponent
        // letter. For 0.005 the 5 is at i = 3, so lead is -3.
        for (int64_t i = 1; q < end && is_digit(*q); ++q, ++i) {
            if (!found && *q != '0') {
                lead = -i;
                found = true;
            }
        }
    }
    int64_t exp = 0;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        const bool neg = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        for (; q < end && is_digit(*q); ++q) {
            // Once exp reaches this bound further digits are passed but not added, so a very long
            // exponent cannot overflow it.
            if (exp < 1'000'000'000) exp = exp * 10 + (*q - '0');
        }
        if (neg) exp = -exp;
    }
    // 0.001e400 gives -3 + 400 = 397, an overflow; 123e-400 gives 2 - 400 = -398, an underflow.
    return lead + exp >= 0;
}

Result<Number, ReadError> to_float(Reader& r, const Span& s) {
    Number n;
    n.kind = Number::Kind::Float;
    const char* end = r.cursor();
    double v = 0;
    const auto res = std::from_chars(s.start, end, v);
    bool overflow = std::isinf(v);
    // The error code is the same for too large and too small, and from_chars leaves v unchanged
    // with it, so the text itself has to tell which one it was.
    if (res.ec == std::errc::result_out_of_range) {
        overflow = magnitude_at_least_one(s, end);
        if (!overflow) v = s.negative ? -0.0 : 0.0;
    }
    if (overflow) return err(r.error_consumed("number out of range"));
    n.float_value = v;
    return n;
}

}  // namespace

double Number::as_f64() const {
    switch (kind) {
        case Kind::Unsigned:
            return static_cast<double>(unsigned_value);
        case Kind::Negative:
            return static_cast<double>(negative_value);
        case Kind::Float:
            // The float case leaves the switch and shares the return below.
            break;
    }
    return float_value;
}

Result<Number, ReadError> read_number(Reader& r) {
    auto scanned = scan(r);
    if (!scanned) return err(std::move(scanned).error());
    const Span& s = *scanned;
    if (!s.is_integer) return to_float(r, s);
    const char* digits = s.start + s.negative;
    const size_t count = static_cast<size_t>(s.int_end - digits);
    // Up to 19 digits cannot overflow 64 bits; 20 digits need a check.
    if (count > 20) return to_float(r, s);
    uint64_t value = 0;
    for (const char* p = digits; p < s.int_end; ++p) {
        const auto d = static_cast<uint64_t>(*p - '0');
        // 18446744073709551615 still fits; with a last digit of 6 the addition overflows. The
        // partial value is then dropped and the text is read again as a double.
        if (__builtin_mul_overflow(value, 10u, &value) ||
            __builtin_add_overflow(value, d, &value)) {
            return to_float(r, s);
        }
    }
    Number n;
    if (!s.negative) {
        n.kind = Number::Kind::Unsigned;
        n.unsigned_value = value;
        return n;
    }
    constexpr uint64_t kMaxNegative = uint64_t{1} << 63;
    // An integer has no negative zero, so "-0" becomes the double -0.0. Magnitudes above 2^63 have
    // no int64_t form either.
    if (value == 0 || value > kMaxNegative) return to_float(r, s);
    n.kind = Number::Kind::Negative;
    // 2^63 itself does not fit a positive int64_t, so it cannot be cast and then negated; the
    // minimum is named directly.
    n.negative_value =
        value == kMaxNegative ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
    return n;
}

ReadStatus skip_number(Reader& r) {
    // Without a conversion there is no range error: 1e999 passes here, though read_number()
    // refuses it.
    auto scanned = scan(r);
    if (!scanned) return err(std::move(scanned).error());
    return Unit{};
}

}  // namespace vantorel::json
