#pragma once
// Reading a whole file as UTF-8 text. Blocking.
#include <string>

#include "common/result.hpp"

namespace vantorel {

// The file's text, or the reason it could not be read (the system's error text, or
// "the file is not valid UTF-8").
Result<std::string, std::string> read_text_file(const std::string& path);

}  // namespace vantorel
