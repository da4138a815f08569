#pragma once
// Enumeration words: a JSON string holding the word, or an object whose one member is the word
// with the value null.
#include <cstddef>
#include <span>
#include <string_view>

#include "json/reader.hpp"

namespace vantorel::json {

// Reads a variant and returns the index of its word in `words`. A string that is no word gives
// "unknown variant `{word}`, expected {expected}" at its closing quote. Other errors: "expected
// value" for anything but a string or "{" (null and numbers included), "recursion limit exceeded",
// the invalid-type errors "variant identifier" (member name) and "unit" (member value), "expected
// `:`", "expected ident", and the EOF errors.
Result<size_t, ReadError> read_variant(Reader& r, std::span<const std::string_view> words,
                                       std::string_view expected);

}  // namespace vantorel::json
