#pragma once
// Quoting of a text for error messages: the text between double quotes, with quotes, backslashes,
// control characters, combining marks and non-printing or unassigned characters escaped.
#include <string>
#include <string_view>

namespace vantorel::json {

// Appends `"text"` with \" \\ \t \r \n \0 and \u{hex} escapes. Bytes that are not UTF-8 (only
// possible when text input broke its promise) come out as \u{fffd}.
void append_debug_quoted(std::string& out, std::string_view text);

// True for code points that the quoting writes as \u{hex}.
bool needs_unicode_escape(char32_t c);

}  // namespace vantorel::json
