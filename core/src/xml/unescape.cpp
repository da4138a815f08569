/*
 * Copies the stretches between '&' signs unchanged and hands the text between each '&' and the
 * next ';' to entity(), which passes numeric references on to char_ref(). The first one that
 * cannot be resolved ends the run. Replaced characters are not scanned again, so &amp;lt; becomes
 * &lt; and not a bare '<'.
 */
#include "xml/unescape.hpp"

#include <cstdint>
#include <cstring>

#include "common/utf8.hpp"

namespace vantorel::xml {
namespace {

// Characters that XML allows in a document.
bool is_xml_char(uint32_t c) {
    // The gaps leave out most control characters, the surrogates and U+FFFE and U+FFFF, so a
    // reference such as &#0; fails although its digits are well formed.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int digit_value(char ch, bool hex) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (hex && ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (hex && ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Reads "#123" or "#x1F" (without '&' and ';'); false when malformed or not a character.
bool char_ref(std::string_view body, std::string& out) {
    bool hex = false;
    size_t i = 1;
    // Only a small x selects hexadecimal; #X1F is read as decimal and fails at the X.
    if (body.size() > 1 && body[1] == 'x') {
        hex = true;
        i = 2;
    }
    if (i == body.size()) return false;
    uint32_t value = 0;
    for (; i < body.size(); ++i) {
        const int d = digit_value(body[i], hex);
        if (d < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        // Checking after each digit keeps the next multiplication within 32 bits, however many
        // digits follow.
        if (value > 0x10FFFF) return false;
    }
    if (!is_xml_char(value)) return false;
    append_utf8(out, static_cast<char32_t>(value));
    return true;
}

bool entity(std::string_view body, std::string& out) {
    if (!body.empty() && body[0] == '#') return char_ref(body, out);
    if (body == "lt") {
        out.push_back('<');
    } else if (body == "gt") {
        out.push_back('>');
    } else if (body == "amp") {
        out.push_back('&');
    } else if (body == "apos") {
        out.push_back('\'');
    } else if (body == "quot") {
        out.push_back('"');
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool unescape_append(std::string_view raw, std::string& out) {
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p < end) {
        const auto* amp =
            static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
        if (amp == nullptr) {
            out.append(p, end);
            return true;
        }
        out.append(p, amp);
        const auto* semi =
            static_cast<const char*>(std::memchr(amp + 1, ';', static_cast<size_t>(end - amp - 1)));
        if (semi == nullptr) return false;
        if (!entity(std::string_view(amp + 1, static_cast<size_t>(semi - amp - 1)), out)) {
            return false;
        }
        p = semi + 1;
    }
    return true;
}

std::optional<std::string> unescape(std::string_view raw) {
    std::string out;
    // A reference is longer than the UTF-8 bytes it yields, so the raw length is enough and the
    // string need not grow.
    out.reserve(raw.size());
    if (!unescape_append(raw, out)) return std::nullopt;
    return out;
}

}  // namespace vantorel::xml
