/*
 * Turns configuration text into a Url or a SemVer, or into an error that ends with the rejected
 * text. parse_url cuts the text into scheme, authority and path, then takes the port off the
 * authority so that what remains is the host. parse_semver walks one pointer through three numbers
 * and accepts nothing after the third.
 */
#include "config/url.hpp"

#include <charconv>

namespace vantorel::config {
namespace {

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

Result<Url, std::string> parse_url(std::string_view text) {
    const auto bad = [&](const char* why) {
        return err(std::string(why) + ": " + std::string(text));
    };
    const auto colon = text.find("://");
    // The test for colon == 0 stands before text[0], so a character is known to be there when it
    // is read.
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0]))
        return bad("no scheme");
    Url url;
    for (char c : text.substr(0, colon)) {
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.')
            return bad("invalid scheme");
        url.scheme.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    std::string_view rest = text.substr(colon + 3);
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    url.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    // The last colon splits off the port: "a:b:80" gives port 80 and host "a:b", which the host
    // check below refuses.
    const auto port_colon = authority.rfind(':');
    if (port_colon != std::string_view::npos) {
        std::string_view port = authority.substr(port_colon + 1);
        std::uint16_t value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // 65536 does not fit the 16-bit value and sets ec, while "80x" parses as 80 and is caught
        // only by comparing the end.
        if (port.empty() || ec != std::errc{} || end != port.data() + port.size())
            return bad("invalid port");
        url.port = value;
        authority = authority.substr(0, port_colon);
    }
    if (authority.empty()) return bad("empty host");
    for (char c : authority)
        if (!is_alpha(c) && !is_digit(c) && c != '-' && c != '.') return bad("invalid host");
    url.host = std::string(authority);
    return url;
}

Result<SemVer, std::string> parse_semver(std::string_view text) {
    SemVer v;
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || *p != '.') return err("invalid version: " + std::string(text));
            ++p;
        }
        // No leading zeros, digits only.
        if (p == end || (*p == '0' && p + 1 != end && p[1] >= '0' && p[1] <= '9'))
            return err("invalid version: " + std::string(text));
        // A non-digit, a sign or a number beyond 64 bits sets ec; otherwise next points just past
        // the digits.
        auto [next, ec] = std::from_chars(p, end, *parts[i]);
        if (ec != std::errc{}) return err("invalid version: " + std::string(text));
        p = next;
    }
    // "1.2.3-beta" leaves the pointer at the hyphen and is refused here.
    if (p != end) return err("invalid version: " + std::string(text));
    return v;
}

}  // namespace vantorel::config
