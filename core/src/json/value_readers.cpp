/*
 * Turns the JSON value at the cursor into a string, int32_t, double or bool. Each reader skips
 * white space and judges by one byte whether the value can be of its kind. If so it parses the
 * value; if not it hands the cursor, still on the first byte, to invalid_type, which reads what is
 * there only to name it in the error. A reader must therefore not consume part of a value before
 * calling invalid_type.
 */
#include "json/value_readers.hpp"

#include <limits>

#include "json/debug_text.hpp"
#include "json/number_format.hpp"
#include "json/number_reader.hpp"
#include "json/string_reader.hpp"

namespace vantorel::json {

namespace {

bool starts_number(char c) {
    return c == '-' || (c >= '0' && c <= '9');
}

std::string describe_number(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Unsigned:
            return "integer `" + std::to_string(n.unsigned_value) + "`";
        case Number::Kind::Negative:
            return "integer `" + std::to_string(n.negative_value) + "`";
        case Number::Kind::Float:
            break;
    }
    std::string out = "floating point `";
    append_f64(out, n.float_value);
    out += '`';
    return out;
}

// The error takes the position the reader has reached, so a scalar has to be read before this is
// called.
ReadError type_error(const Reader& r, const std::string& found, std::string_view expected) {
    std::string message = "invalid type: " + found + ", expected ";
    message += expected;
    return r.error_consumed(std::move(message));
}

// Reads the literal whose first byte is next and describes it, or returns its error.
Result<std::string, ReadError> describe_literal(Reader& r) {
    // The byte must be n, t or f; anything but n and t is taken for the start of false.
    const char c = r.peek();
    const std::string_view word = c == 'n' ? "null" : c == 't' ? "true" : "false";
    if (auto st = read_literal(r, word); !st) return err(std::move(st).error());
    return c == 'n' ? std::string("null") : "boolean `" + std::string(word) + "`";
}

}  // namespace

std::string describe_string(std::string_view text) {
    std::string out = "string ";
    append_debug_quoted(out, text);
    return out;
}

ReadError invalid_type(Reader& r, std::string_view expected) {
    if (r.at_end()) return no_value_error(r);
    const char c = r.peek();
    switch (c) {
        case '[':
            return type_error(r, "sequence", expected);
        case '{':
            return type_error(r, "map", expected);
        case 'n':
        case 't':
        case 'f': {
            auto found = describe_literal(r);
            if (!found) return std::move(found).error();
            return type_error(r, *found, expected);
        }
        case '"': {
            auto s = read_string(r);
            if (!s) return std::move(s).error();
            // The view may lie in the reader's scratch space; describe_string copies it into a
            // text of its own.
            return type_error(r, describe_string(*s), expected);
        }
        default:
            break;
    }
    // Bytes such as } or x start no value, so there is nothing to name.
    if (!starts_number(c)) return no_value_error(r);
    auto n = read_number(r);
    if (!n) return std::move(n).error();
    return type_error(r, describe_number(*n), expected);
}

Result<std::string, ReadError> read_text(Reader& r) {
    r.skip_ws();
    if (r.at_end() || r.peek() != '"') return err(invalid_type(r, "a string"));
    auto s = read_string(r);
    if (!s) return err(std::move(s).error());
    // The copy is needed because the view may point into scratch space that the next read_string
    // reuses.
    return std::string(*s);
}

Result<int32_t, ReadError> read_i32(Reader& r) {
    r.skip_ws();
    if (r.at_end() || !starts_number(r.peek())) return err(invalid_type(r, "i32"));
    auto n = read_number(r);
    if (!n) return err(std::move(n).error());
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    switch (n->kind) {
        case Number::Kind::Unsigned:
            // Compared as unsigned 64-bit, before narrowing: 2147483647 passes, 2147483648 goes on
            // to the invalid-value error.
            if (n->unsigned_value <= static_cast<uint64_t>(kMax)) {
                return static_cast<int32_t>(n->unsigned_value);
            }
            break;
        case Number::Kind::Negative:
            // -2147483648 still fits; -2147483649 does not.
            if (n->negative_value >= kMin) return static_cast<int32_t>(n->negative_value);
            break;
        case Number::Kind::Float:
            return err(type_error(r, describe_number(*n), "i32"));
    }
    // Only integers out of range get here, since the float case has returned.
    return err(r.error_consumed("invalid value: " + describe_number(*n) + ", expected i32"));
}

Result<double, ReadError> read_f64(Reader& r) {
    r.skip_ws();
    if (r.at_end() || !starts_number(r.peek())) return err(invalid_type(r, "f64"));
    auto n = read_number(r);
    if (!n) return err(std::move(n).error());
    return n->as_f64();
}

Result<bool, ReadError> read_bool(Reader& r) {
    r.skip_ws();
    if (r.at_end() || (r.peek() != 't' && r.peek() != 'f'))
        return err(invalid_type(r, "a boolean"));
    const bool value = r.peek() == 't';
    // The first letter settles which word is required; read_literal still checks the rest, so
    // "tru" is an error.
    if (auto st = read_literal(r, value ? "true" : "false"); !st) {
        return err(std::move(st).error());
    }
    return value;
}

}  // namespace vantorel::json
