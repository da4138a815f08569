#pragma once
// UTF-8 checks and the lossy decoding of bytes that claim to be UTF-8.
#include <string>
#include <string_view>

namespace vantorel {

bool is_valid_utf8(std::string_view bytes);

// Returns the bytes as text, each maximal invalid subpart replaced by one U+FFFD (the
// recommended practice of the Unicode standard). Valid input is moved through untouched.
std::string utf8_lossy(std::string bytes);

}  // namespace vantorel
