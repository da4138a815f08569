#pragma once
// JSON strings: decoding for values and keys that are read, checking only for values skipped.
#include <string_view>

#include "json/reader.hpp"

namespace vantorel::json {

// Reads the string whose opening quotation mark is next. Returns its decoded content: a view of
// the input itself when it has no escapes, otherwise a view of r.scratch(), valid until the next
// read_string. With byte input the content must be valid UTF-8 ("invalid unicode code point" at
// the closing quote). Other errors: "EOF while parsing a string", the control-character error,
// "invalid escape", "lone leading surrogate in hex escape", "unexpected end of hex escape".
Result<std::string_view, ReadError> read_string(Reader& r);

// Passes over the string whose opening quotation mark is next: escapes and control characters
// are checked, surrogate pairing and UTF-8 are not.
ReadStatus skip_string(Reader& r);

}  // namespace vantorel::json
