#pragma once
// The access check of the framework's built-in commands against the window's capability table.
#include <string>
#include <string_view>

#include "config/capabilities.hpp"

namespace vantorel::webview {

// The framework's internal channel-data fetch, which passes without a check.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__internal|fetch_channel_data";

struct Caller {
    std::string window_label;
    std::string webview_label;
    bool local_origin = false;  // the page is served from the app's own origin
};

// True when the command may run for this caller: not denied, present among the allowed keys,
// with an entry whose origin kind matches and whose window or web-view patterns match.
bool is_allowed(const config::CapabilityTable& table, std::string_view key, const Caller& caller);

// Whether a command call goes through the check at all.
bool needs_check(const config::CapabilityTable& table, std::string_view key);

// "Command {key} not allowed by ACL".
std::string acl_refusal(std::string_view key);

}  // namespace vantorel::webview
