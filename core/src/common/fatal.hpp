#pragma once
// Stopping the process on a failure it cannot go on from (at start-up).
#include <string_view>

namespace vantorel {

// Writes the message and a line feed to standard error and ends the process with status 101.
[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace vantorel
