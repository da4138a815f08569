#pragma once
// Passing over a value that no record field takes.
#include "json/reader.hpp"

namespace vantorel::json {

// Passes over one value of any kind, checking its syntax and building nothing. It may nest to any
// depth: the open brackets are kept on a list of its own, not on the call stack, and the nesting
// budget is not used. Strings are checked for escapes and control characters but not for UTF-8
// or surrogate pairing; numbers for their grammar but not their size. After a comma, "]" gives
// "expected value" and "}" gives "key must be a string".
ReadStatus skip_value(Reader& r);

}  // namespace vantorel::json
