#pragma once
// The application/x-www-form-urlencoded serializer of the WHATWG URL Standard: a blank becomes
// "+", every byte other than ASCII letters, digits and "*-._" becomes %XX with upper-case hex.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel::http {

using QueryPairs = std::vector<std::pair<std::string_view, std::string_view>>;

void append_form_urlencoded(std::string& out, std::string_view text);

// "k1=v1&k2=v2", each name and value encoded.
std::string form_urlencode(const QueryPairs& pairs);

}  // namespace vantorel::http
