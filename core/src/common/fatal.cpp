#include "common/fatal.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vantorel {

void fatal_stop(std::string_view message) {
    std::string line(message);
    line.push_back('\n');
    [[maybe_unused]] auto n = ::write(STDERR_FILENO, line.data(), line.size());
    // No static destructors: other threads may still be running.
    std::_Exit(101);
}

}  // namespace vantorel
