#pragma once
// Replaces the five predefined entities and decimal or hexadecimal character references.
// Nothing else is expanded: any other entity, or a malformed reference, is a failure.
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::xml {

// Appends the unescaped text to out. On failure returns false; out then holds a partial result
// that the caller drops.
[[nodiscard]] bool unescape_append(std::string_view raw, std::string& out);

std::optional<std::string> unescape(std::string_view raw);

}  // namespace vantorel::xml
