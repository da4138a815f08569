#include "webview/acl.hpp"

#include <algorithm>

namespace vantorel::webview {
namespace {

// A label pattern: "*" matches every label, anything else only the same label.
bool matches(std::string_view pattern, std::string_view label) {
    return pattern == "*" || pattern == label;
}

bool applies(const config::GrantEntry& entry, const Caller& caller) {
    // No remote grant exists here, and a remote page never matches a local entry.
    if (entry.origin != config::GrantEntry::Origin::Local || !caller.local_origin) return false;
    const auto any = [](const auto& patterns, std::string_view label) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::string& p) { return matches(p, label); });
    };
    return any(entry.windows, caller.window_label) || any(entry.webviews, caller.webview_label);
}

}  // namespace

bool needs_check(const config::CapabilityTable& table, std::string_view key) {
    if (key == kChannelFetchCommand) return false;
    return key.substr(0, 7) == "plugin:" || table.has_app_manifest;
}

bool is_allowed(const config::CapabilityTable& table, std::string_view key, const Caller& caller) {
    if (table.denied.find(key) != table.denied.end()) return false;
    auto it = table.allowed.find(key);
    if (it == table.allowed.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const config::GrantEntry& e) { return applies(e, caller); });
}

std::string acl_refusal(std::string_view key) {
    return "Command " + std::string(key) + " not allowed by ACL";
}

}  // namespace vantorel::webview
