#pragma once
// Reading environment variables as text.
#include <optional>
#include <string>

namespace vantorel {

// The variable's value when it is set and valid UTF-8 (possibly empty); none otherwise.
std::optional<std::string> env_text(const char* name);

}  // namespace vantorel
