#pragma once
// Readers of single values. Each skips white space, reads one value and leaves the position just
// after its last byte, or returns the one error of the read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/reader.hpp"

namespace vantorel::json {

// A string, escapes decoded, as a new text of exactly its length. Expected text "a string".
Result<std::string, ReadError> read_text(Reader& r);

// An integer from -2147483648 to 2147483647 written without fraction or exponent. Larger
// integers are "invalid value: integer `n`, expected i32"; floats (5.0, 1e1, -0) are
// "invalid type: floating point `f`, expected i32". Expected text "i32".
Result<int32_t, ReadError> read_i32(Reader& r);

// Any number; integers go to the nearest double. Expected text "f64".
Result<double, ReadError> read_f64(Reader& r);

// The literals true and false only. Expected text "a boolean".
Result<bool, ReadError> read_bool(Reader& r);

// The invalid-type error for the value that starts at the cursor (white space skipped):
// "invalid type: {found}, expected {expected}". The found value is read first with all its checks
// and an error inside it wins ("invalid number", "invalid unicode code point", ...). Literals,
// numbers and strings are named at their last byte; of an array or object ("sequence", "map")
// nothing is read and the error names the byte before its bracket. A byte that starts no value
// gives "expected value", the end of the input "EOF while parsing a value".
ReadError invalid_type(Reader& r, std::string_view expected);

// The description of a found string: the word string, a blank, the text quoted and escaped.
std::string describe_string(std::string_view text);

template <class>
struct ResultValue;
template <class T, class E>
struct ResultValue<Result<T, E>> {
    using type = T;
};

// null gives absent; anything else, the end of the input included, goes to `read`, e.g.
// read_optional(r, read_text). "expected ident" for a literal that starts with n but is not null.
template <class ReadFn>
auto read_optional(Reader& r, ReadFn&& read)
    -> Result<std::optional<typename ResultValue<decltype(read(r))>::type>, ReadError> {
    using T = typename ResultValue<decltype(read(r))>::type;
    r.skip_ws();
    if (!r.at_end() && r.peek() == 'n') {
        if (auto st = read_literal(r, "null"); !st) return err(std::move(st).error());
        return std::optional<T>{};
    }
    auto value = read(r);
    if (!value) return err(std::move(value).error());
    return std::optional<T>{std::move(value).value()};
}

// The optional forms of the value kinds.
inline Result<std::optional<std::string>, ReadError> read_optional_text(Reader& r) {
    return read_optional(r, read_text);
}
inline Result<std::optional<int32_t>, ReadError> read_optional_i32(Reader& r) {
    return read_optional(r, read_i32);
}
inline Result<std::optional<double>, ReadError> read_optional_f64(Reader& r) {
    return read_optional(r, read_f64);
}

}  // namespace vantorel::json
