#pragma once
// The catalogue of missions built into the program.
#include <string_view>

namespace vantorel {

// JSON array of the thirteen built-in missions, UTF-8, every line ending in CR LF.
extern const std::string_view BUNDLED_MISSIONS_JSON;

}  // namespace vantorel
