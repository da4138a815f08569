#pragma once
// URLs as they may appear in the log: user information (a name and password before the host)
// is replaced by "***", so "https://name:secret@host/path" is written "https://***@host/path".
#include <string>
#include <string_view>

namespace vantorel {

std::string url_for_log(std::string_view url);

}  // namespace vantorel
