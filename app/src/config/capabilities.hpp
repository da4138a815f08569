#pragma once
// The built-in commands a window may call: permission manifests of the framework's plugins, the
// grant of the application's window, and the command table resolved from them at build time.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::config {

struct GrantEntry {
    enum class Origin { Local, Remote };
    Origin origin = Origin::Local;
    std::string remote_pattern;         // for a remote entry only
    std::vector<std::string> windows;   // label patterns
    std::vector<std::string> webviews;  // label patterns
};

// Command key ("plugin:window|close") to the entries that allow or deny it.
using CommandMap = std::map<std::string, std::vector<GrantEntry>, std::less<>>;

struct CapabilityTable {
    CommandMap allowed;
    CommandMap denied;
    // True when the application declares permissions for its own commands (this one does not),
    // so that they would go through the check too.
    bool has_app_manifest = false;
};

// The resolved table of the window "main": the core default set and the window-close permission,
// for local pages only.
CapabilityTable build_capabilities();

}  // namespace vantorel::config
