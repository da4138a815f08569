/*
 * Resolves the window's permissions into a table of callable commands. The constant name lists
 * feed one manifest per plugin, built once and kept for the whole run; the builder then walks the
 * default sets and adds an entry for each command under a key made of plugin and command. One
 * extra command, the window's close, is looked up by its permission name and granted the same way.
 * Only the allowing side is filled, so the denying map and the application flag keep their
 * defaults.
 */
#include "config/capabilities.hpp"

#include <algorithm>
#include <span>

namespace vantorel::config {
namespace {

// One plugin's manifest: every command it has (each gets an allow- and a deny- permission) and
// the commands of its "default" set.
struct PluginManifest {
    std::string_view plugin;
    // The spans only borrow their names, so the storage must outlive the manifest: it is either a
    // constant array below or a static joined vector.
    std::span<const std::string_view> commands;
    // A subset of the commands above; this is the part that is granted without being asked for by
    // name.
    std::span<const std::string_view> default_set;
};

// This array serves as both the full set and the default set of its plugin, so the two cannot
// drift apart.
constexpr std::string_view kPathDefault[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::string_view kEventDefault[] = {"emit", "emit_to", "listen", "unlisten"};
// These 26 names are granted by the default loop. Moving a name here from the next list is enough
// to let the page call it.
constexpr std::string_view kWindowDefault[] = {"available_monitors",
                                               "current_monitor",
                                               "cursor_position",
                                               "get_all_windows",
                                               "inner_position",
                                               "inner_size",
                                               "internal_toggle_maximize",
                                               "is_always_on_top",
                                               "is_closable",
                                               "is_decorated",
                                               "is_enabled",
                                               "is_focused",
                                               "is_fullscreen",
                                               "is_maximizable",
                                               "is_maximized",
                                               "is_minimizable",
                                               "is_minimized",
                                               "is_resizable",
                                               "is_visible",
                                               "monitor_from_point",
                                               "outer_position",
                                               "outer_size",
                                               "primary_monitor",
                                               "scale_factor",
                                               "theme",
                                               "title"};
// In the manifest but outside the default set, so a name here needs an explicit grant. Of these 23
// only close gets one: title is granted by default, for instance, while set_title is not granted.
constexpr std::string_view kWindowOther[] = {"center",
                                             "close",
                                             "create",
                                             "destroy",
                                             "hide",
                                             "maximize",
                                             "minimize",
                                             "set_always_on_top",
                                             "set_decorations",
                                             "set_enabled",
                                             "set_focus",
                                             "set_fullscreen",
                                             "set_icon",
                                             "set_max_size",
                                             "set_min_size",
                                             "set_position",
                                             "set_resizable",
                                             "set_size",
                                             "set_title",
                                             "show",
                                             "start_dragging",
                                             "toggle_maximize",
                                             "unmaximize"};
constexpr std::string_view kWebviewDefault[] = {"get_all_webviews", "internal_toggle_devtools",
                                                "webview_position", "webview_size"};
// These twelve join the full webview list but get no grant, as build_capabilities asks for no
// webview permission by name.
constexpr std::string_view kWebviewOther[] = {"clear_all_browsing_data",
                                              "create_webview",
                                              "create_webview_window",
                                              "print",
                                              "reparent",
                                              "set_webview_focus",
                                              "set_webview_position",
                                              "set_webview_size",
                                              "set_webview_zoom",
                                              "webview_close",
                                              "webview_hide",
                                              "webview_show"};
constexpr std::string_view kAppDefault[] = {"bundle_type", "framework_version", "identifier",
                                            "name",        "register_listener", "remove_listener",
                                            "version"};
constexpr std::string_view kAppOther[] = {"app_hide", "app_show", "default_window_icon",
                                          "set_app_theme"};
constexpr std::string_view kImageDefault[] = {"from_bytes", "from_path", "new", "rgba", "size"};
// The same word as the window's close, yet a separate command: the keys are
// "plugin:resources|close" and "plugin:window|close", so granting one leaves the other untouched.
constexpr std::string_view kResourcesDefault[] = {"close"};
// Names such as new, set_icon and is_enabled recur in other plugins' lists. The plugin part of the
// key keeps them apart, so a name has to be unique only within its own plugin.
constexpr std::string_view kMenuDefault[] = {"append",
                                             "create_default",
                                             "get",
                                             "insert",
                                             "is_checked",
                                             "is_enabled",
                                             "items",
                                             "new",
                                             "popup",
                                             "prepend",
                                             "remove",
                                             "remove_at",
                                             "set_accelerator",
                                             "set_as_app_menu",
                                             "set_as_help_menu_for_nsapp",
                                             "set_as_window_menu",
                                             "set_as_windows_menu_for_nsapp",
                                             "set_checked",
                                             "set_enabled",
                                             "set_icon",
                                             "set_text",
                                             "text"};
constexpr std::string_view kTrayDefault[] = {"get_by_id",
                                             "new",
                                             "remove_by_id",
                                             "set_icon",
                                             "set_icon_as_template",
                                             "set_menu",
                                             "set_show_menu_on_left_click",
                                             "set_temp_dir_path",
                                             "set_title",
                                             "set_tooltip",
                                             "set_visible"};

// Copies the views, not the text, so the result relies on the names' own storage, here string
// literals. The first list comes first, and a name present in both would appear twice.
std::vector<std::string_view> joined(std::span<const std::string_view> a,
                                     std::span<const std::string_view> b) {
    std::vector<std::string_view> all(a.begin(), a.end());
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// The order of the core default set.
const std::vector<PluginManifest>& manifests() {
    // Static because the manifests below hold spans into these vectors; as plain locals they would
    // be gone after the return. They are declared before the list, which needs them filled when it
    // is initialised, and being const they never move their storage afterwards.
    static const auto window_all = joined(kWindowDefault, kWindowOther);
    static const auto webview_all = joined(kWebviewDefault, kWebviewOther);
    static const auto app_all = joined(kAppDefault, kAppOther);
    static const std::vector<PluginManifest> list = {
        {"path", kPathDefault, kPathDefault},
        {"event", kEventDefault, kEventDefault},
        {"window", window_all, kWindowDefault},
        {"webview", webview_all, kWebviewDefault},
        {"app", app_all, kAppDefault},
        {"image", kImageDefault, kImageDefault},
        {"resources", kResourcesDefault, kResourcesDefault},
        {"menu", kMenuDefault, kMenuDefault},
        {"tray", kTrayDefault, kTrayDefault},
    };
    return list;
}

std::string command_key(std::string_view plugin, std::string_view command) {
    std::string key = "plugin:";
    key.append(plugin).append("|").append(command);
    return key;
}

// "set_title" -> "allow-set-title".
std::string allow_permission(std::string_view command) {
    std::string id = "allow-";
    for (char c : command) id.push_back(c == '_' ? '-' : c);
    return id;
}

// The pointer leads into the static list, so it stays valid after the call; null means that no
// plugin has this name.
const PluginManifest* find_manifest(std::string_view plugin) {
    for (const auto& m : manifests())
        if (m.plugin == plugin) return &m;
    return nullptr;
}

// The command named by "plugin:allow-name" style permission identifier, when the plugin has it.
const std::string_view* command_of(const PluginManifest& manifest, std::string_view permission) {
    // Builds the permission of each command and compares that, instead of turning the identifier
    // back into a command. "allow-close" therefore finds close, while an identifier with a plugin
    // prefix matches nothing.
    for (const auto& c : manifest.commands)
        if (allow_permission(c) == permission) return &c;
    return nullptr;
}

void grant(CommandMap& table, std::string_view plugin, std::string_view command,
           const GrantEntry& entry) {
    // The first grant of a key creates its vector; another for the same key is added beside it,
    // not in its place. The entry is copied, so one grant can serve many commands.
    table[command_key(plugin, command)].push_back(entry);
}

}  // namespace

// Gives 89 keys with one entry each: the default sets hold 8 + 4 + 26 + 4 + 7 + 5 + 1 + 22 + 11 =
// 88 names, and close, absent from the window's default set, is the 89th. If the window plugin or
// its close command were missing from the manifests, that last grant would be skipped without an
// error.
CapabilityTable build_capabilities() {
    // The label is the one build_app_context gives its window; the two have to stay equal for the
    // grant to name that window. The remote pattern is empty because the origin is local.
    const GrantEntry main_local{GrantEntry::Origin::Local, {}, {"main"}, {}};
    CapabilityTable table;
    // "core:default": every plugin's default set.
    for (const auto& m : manifests())
        for (const auto& c : m.default_set) grant(table.allowed, m.plugin, c, main_local);
    // "core:window:allow-close".
    if (const auto* window = find_manifest("window"))
        if (const auto* close = command_of(*window, "allow-close"))
            grant(table.allowed, "window", *close, main_local);
    return table;
}

}  // namespace vantorel::config
