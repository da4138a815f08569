/*
 * Turns filter text into a list of directives and decides from it whether an event passes. Parsing
 * splits the text at commas and gives up on the whole text at the first bad directive, so a filter
 * is never half applied. The check then scans the full list for the most specific directive
 * covering the event's target and compares levels. Choosing a filter tries the variable, then the
 * default, and ends with an empty filter, which passes nothing.
 */
#include "log/filter.hpp"

#include <array>
#include <utility>

namespace vantorel::log {
namespace {

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Only `a` is folded, so `lower` must already be lower case. The folding covers ASCII letters and
// does not depend on the locale.
bool equals_ignoring_case(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

std::optional<LevelFilter> parse_level(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, LevelFilter>, 6> kNames = {{
        {"off", LevelFilter::Off},
        {"error", LevelFilter::Error},
        {"warn", LevelFilter::Warn},
        {"info", LevelFilter::Info},
        {"debug", LevelFilter::Debug},
        {"trace", LevelFilter::Trace},
    }};
    for (const auto& [name, level] : kNames)
        if (equals_ignoring_case(text, name)) return level;
    return std::nullopt;
}

// Names joined by "::", each of letters, digits, '_' or '-'.
bool valid_target(std::string_view target) {
    if (target.empty()) return false;
    while (true) {
        const std::size_t sep = target.find("::");
        // Without a further "::", `sep` is npos and substr takes the whole rest. "a::b" gives "a",
        // then "b"; "a::" leaves an empty segment on the second round and is refused. A single
        // colon fails the character check below.
        const std::string_view segment = target.substr(0, sep);
        if (segment.empty()) return false;
        for (char c : segment) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '_' || c == '-';
            if (!ok) return false;
        }
        if (sep == std::string_view::npos) return true;
        target.remove_prefix(sep + 2);
    }
}

bool covers(std::string_view directive_target, std::string_view target) {
    if (target.substr(0, directive_target.size()) != directive_target) return false;
    // The prefix must end at a segment boundary: "quorvane_core" covers "quorvane_core::service"
    // but not "quorvane_core2". The prefix test above ensures that this substr starts within the
    // target or exactly at its end, so it cannot throw.
    return target.size() == directive_target.size() ||
           target.substr(directive_target.size(), 2) == "::";
}

// A filter of Warn (2) passes Error (0) and Warn (1) but not Info (2); Off (0) passes nothing.
// Both enums must keep the same order, shifted by one.
bool passes(LevelFilter filter, Level level) {
    // LevelFilter::Error is 1 and Level::Error is 0, and so on down to Trace.
    return static_cast<int>(level) < static_cast<int>(filter);
}

}  // namespace

std::optional<Filter> Filter::parse(std::string_view text) {
    Filter filter;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = trim(text.substr(0, comma));
        // Blank parts are skipped, so "info,,debug" and a trailing comma are accepted.
        if (!part.empty()) {
            // The first '=' splits the part. "a=b=info" leaves "b=info" as the level, which
            // parse_level refuses.
            const std::size_t eq = part.find('=');
            Directive directive{std::nullopt, LevelFilter::Off};
            std::optional<LevelFilter> level;
            if (eq == std::string_view::npos) {
                level = parse_level(part);
            } else {
                const std::string_view target = trim(part.substr(0, eq));
                if (!valid_target(target)) return std::nullopt;
                directive.target = std::string(target);
                level = parse_level(trim(part.substr(eq + 1)));
            }
            if (!level) return std::nullopt;
            directive.level = *level;
            filter.directives_.push_back(std::move(directive));
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return filter;
}

bool Filter::enabled(std::string_view target, Level level) const {
    const Directive* best = nullptr;
    for (const Directive& d : directives_) {
        if (d.target && !covers(*d.target, target)) continue;
        const std::size_t length = d.target ? d.target->size() : 0;
        const std::size_t best_length = best && best->target ? best->target->size() : 0;
        // The >= lets a later directive replace an earlier one of equal length. A bare level has
        // length 0, so in "info,quorvane_core=off,debug" the last part does not displace the
        // 13-character match, and "quorvane_core::service" stays off.
        if (best == nullptr || length >= best_length) best = &d;
    }
    return best != nullptr && passes(best->level, level);
}

Filter choose_filter(const std::optional<std::string>& variable, std::string_view default_filter) {
    // A variable that is set but blank parses to a filter without directives, so it silences the
    // log rather than falling back to the default.
    if (variable)
        if (auto parsed = Filter::parse(*variable)) return std::move(*parsed);
    if (auto parsed = Filter::parse(default_filter)) return std::move(*parsed);
    return Filter{};
}

}  // namespace vantorel::log
