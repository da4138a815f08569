#pragma once
// Access to the captured service replies beside the project. Tests that use them skip when the
// folder is not there (for example on a machine that has only the project).
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace vantorel::testing {

inline std::optional<std::string> read_real_data(const std::string& relative) {
    std::filesystem::path path = std::filesystem::path(VANTOREL_REAL_DATA_DIR) / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace vantorel::testing
