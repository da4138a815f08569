/*
 * Splits a call's JSON object into its top-level members and keeps each value as the raw JSON text
 * it had. The typed getters decode that text when asked, so a value of the wrong type shows up as
 * an empty result there and not in parse. Views from raw point into the CallArgs and last no
 * longer than it does.
 */
#include "webview/call_args.hpp"

#include <charconv>

#include "json/reader.hpp"
#include "json/skip.hpp"
#include "json/string_reader.hpp"

namespace vantorel::webview {

std::optional<CallArgs> CallArgs::parse(std::string_view json) {
    json::Reader r(json, json::Encoding::Bytes);
    r.skip_ws();
    if (r.at_end() || r.peek() != '{') return std::nullopt;
    r.advance();
    CallArgs args;
    bool first = true;
    for (;;) {
        auto more = json::next_member(r, first);
        if (!more) return std::nullopt;
        if (!*more) break;
        auto key = json::read_string(r);
        if (!key) return std::nullopt;
        std::string name(*key);
        if (!json::read_colon(r)) return std::nullopt;
        r.skip_ws();
        const char* start = r.cursor();
        if (!json::skip_value(r)) return std::nullopt;
        // Assignment lets the last of two equal keys win; a nested object stays one piece of text.
        args.members_[std::move(name)] = std::string(start, r.cursor());
    }
    if (!json::close_object(r) || !json::finish(r)) return std::nullopt;
    return args;
}

std::optional<std::string_view> CallArgs::raw(std::string_view key) const {
    auto it = members_.find(key);
    if (it == members_.end()) return std::nullopt;
    return std::string_view(it->second);
}

std::optional<std::string> CallArgs::text(std::string_view key) const {
    auto value = raw(key);
    if (!value) return std::nullopt;
    json::Reader r(*value, json::Encoding::Bytes);
    if (r.at_end() || r.peek() != '"') return std::nullopt;
    auto s = json::read_string(r);
    if (!s) return std::nullopt;
    return std::string(*s);
}

std::optional<std::uint64_t> CallArgs::u64(std::string_view key) const {
    auto value = raw(key);
    if (!value) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), n);
    // The whole text must be used up: "12" passes, while "12.0" stops at the dot, "-1" has no
    // unsigned reading and 2^64 overflows, so these give nothing.
    if (ec != std::errc{} || end != value->data() + value->size()) return std::nullopt;
    return n;
}

std::optional<double> CallArgs::number(std::string_view key) const {
    auto value = raw(key);
    if (!value) return std::nullopt;
    double n = 0;
    // Fractions and exponents pass, so "1e3" is 1000; a value beyond the range of double gives
    // nothing.
    auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), n);
    if (ec != std::errc{} || end != value->data() + value->size()) return std::nullopt;
    return n;
}

}  // namespace vantorel::webview
