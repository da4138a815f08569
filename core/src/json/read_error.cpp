/*
 * Turns a read error into text: display() leaves the position out while the line is 0,
 * diagnostic() writes it even then.
 */
#include "json/read_error.hpp"

#include "json/debug_text.hpp"

namespace vantorel::json {

std::string ReadError::display() const {
    if (line == 0) return message;
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string ReadError::diagnostic() const {
    std::string out = "Error(";
    append_debug_quoted(out, message);
    out += ", line: " + std::to_string(line) + ", column: " + std::to_string(column) + ")";
    return out;
}

}  // namespace vantorel::json
