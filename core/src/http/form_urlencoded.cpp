/*
 * Encodes byte by byte onto the end of the caller's string; the pair serializer builds a whole
 * query from these appends, and an empty list gives an empty string.
 */
#include "http/form_urlencoded.hpp"

namespace vantorel::http {
namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

}  // namespace

void append_form_urlencoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // c is unsigned, so both indexes stay within 0 to 15: byte 0xE9 gives "%E9".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

std::string form_urlencode(const QueryPairs& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        // Even an empty pair writes "=", so out is empty only before the first pair.
        if (!out.empty()) out += '&';
        append_form_urlencoded(out, name);
        out += '=';
        append_form_urlencoded(out, value);
    }
    return out;
}

}  // namespace vantorel::http
