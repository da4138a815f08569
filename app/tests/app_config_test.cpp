// The application configuration, its capability table and the window icon.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "config/app_context.hpp"
#include "config/url.hpp"
#include "webview/acl.hpp"
#include "webview/page_scripts.hpp"

namespace vantorel {
namespace {

// The asset tables are empty because these tests read only the configuration. ASSERT_TRUE can't be
// used in a function that returns a value, so a failed build is recorded here and value() is still
// called.
config::AppContext context() {
    auto built = config::build_app_context(config::EmbeddedAssets(config::AssetTables{}));
    EXPECT_TRUE(built.ok());
    return std::move(built).value();
}

TEST(AppConfigTest, Values) {
    const auto ctx = context();
    const auto& c = ctx.config;
    EXPECT_EQ(c.product_name, "Vantorel");
    EXPECT_EQ(c.version, "0.5.2");
    EXPECT_EQ(c.identifier, "com.pellux.vantorel");
    EXPECT_EQ(c.csp, "default-src 'self'; style-src 'self' 'unsafe-inline'");
    EXPECT_EQ(c.csp.size(), 52u);
    EXPECT_TRUE(c.global_script_api);
    EXPECT_EQ(c.dev_url.scheme, "http");
    EXPECT_EQ(c.dev_url.port, 5173);
    EXPECT_EQ(c.dev_url.path, "/");
    EXPECT_EQ(c.frontend_dist, "../../frontend/dist");
    EXPECT_EQ(c.bundle_icons.size(), 5u);
    // An assertion, not an expectation: the next line takes the first window by index.
    ASSERT_EQ(c.windows.size(), 1u);
    const auto& w = c.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.page, "index.html");
    EXPECT_EQ(w.title, "Vantorel");
    // Each pair compares width and height in one step. The minimum sizes are optional, so a
    // missing minimum fails the second comparison instead of counting as 0.
    EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1400, 900));
    EXPECT_EQ(std::make_pair(w.min_width, w.min_height),
              std::make_pair(std::optional(900), std::optional(600)));
    EXPECT_TRUE(w.resizable && w.create && w.visible && !w.center && !w.incognito);
    EXPECT_FALSE(w.zoom_hotkeys_enabled);
    // Unset is not the same as false here: the optional has to hold no value at all.
    EXPECT_FALSE(w.devtools.has_value());

    EXPECT_EQ(ctx.package_info.name, "Vantorel");
    EXPECT_EQ(ctx.package_info.version, (config::SemVer{0, 5, 2}));
    // The package name is a value of its own and does not follow the product name checked above.
    EXPECT_EQ(ctx.package_info.package_name, "quorvane-app");
    EXPECT_TRUE(ctx.package_info.authors.empty() && ctx.package_info.description.empty());
    EXPECT_EQ(ctx.global_script, webview::global_api_script());
}

// Covers the refusals as well as the accepted forms, since a parser that took too much would pass
// the checks of the fixed values.
TEST(AppConfigTest, FixedValueParsers) {
    // Refused in turn: two parts instead of three, a leading zero in "05", and a suffix after the
    // third number. A part that is just 0 is fine, as 10.0.3 shows.
    EXPECT_FALSE(config::parse_semver("0.5").ok());
    EXPECT_FALSE(config::parse_semver("0.05.2").ok());
    EXPECT_FALSE(config::parse_semver("0.5.2-x").ok());
    EXPECT_EQ(config::parse_semver("10.0.3").value(), (config::SemVer{10, 0, 3}));
    // Refused in turn: no "//" after a scheme, an empty host before the port, and a port above
    // 65535. The accepted URL has its scheme in capitals and no path, which is read as "/".
    EXPECT_FALSE(config::parse_url("localhost:5173").ok());
    EXPECT_FALSE(config::parse_url("http://:5173/").ok());
    EXPECT_FALSE(config::parse_url("http://h:99999/").ok());
    EXPECT_EQ(config::parse_url("HTTP://h").value().path, "/");
}

TEST(AppConfigTest, WindowIcon) {
    const auto icon = config::default_window_icon();
    ASSERT_EQ(icon.width, 256u);
    ASSERT_EQ(icon.height, 256u);
    // 256 x 256 pixels of 4 bytes make 262144. The sizes are asserted because px() below indexes
    // the bytes without a bounds check.
    ASSERT_EQ(icon.rgba.size(), 262144u);
    // Pixels lie row by row, four bytes each in the order red, green, blue, alpha. For (128, 208)
    // the first byte is (208 * 256 + 128) * 4 = 213504.
    const auto px = [&](int x, int y) {
        const auto* p = &icon.rgba[(y * 256 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(0, 0), (std::vector<int>{0x0a, 0x0e, 0x17, 255}));  // the page background
    // The channels are compared with each other, not with fixed values, so the exact shade may
    // change as long as green leads both others by more than 80.
    const auto centre = px(128, 128);
    EXPECT_GT(centre[1], centre[0] + 80);  // green
    EXPECT_GT(centre[1], centre[2] + 80);
    const auto glow = px(128, 128 + 80);  // between the disc and the edge: bluish
    EXPECT_GT(glow[2], glow[0] + 20);
    // 0x17 is the blue of the corner pixel, so a point showing the bare background fails here.
    EXPECT_GT(glow[2], 0x17);
}

TEST(CapabilityTableTest, TheGrantOfTheMainWindow) {
    const auto table = config::build_capabilities();
    EXPECT_EQ(table.allowed.size(), 89u);
    EXPECT_TRUE(table.denied.empty());
    EXPECT_FALSE(table.has_app_manifest);
    // The granted commands by plugin, name by name ("framework_version" is the framework's own
    // version query).
    const std::pair<std::string_view, std::string_view> granted[] = {
        {"app",
         "bundle_type identifier name register_listener remove_listener version framework_version"},
        {"event", "emit emit_to listen unlisten"},
        {"image", "from_bytes from_path new rgba size"},
        {"menu",
         "append create_default get insert is_checked is_enabled items new popup prepend remove "
         "remove_at set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
         "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
        {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
        {"resources", "close"},
        {"tray",
         "get_by_id new remove_by_id set_icon set_icon_as_template set_menu "
         "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
        {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
        {"window",
         "available_monitors close current_monitor cursor_position get_all_windows inner_position "
         "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled "
         "is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized "
         "is_resizable is_visible monitor_from_point outer_position outer_size primary_monitor "
         "scale_factor theme title"},
    };
    std::set<std::string> expected;
    for (const auto& [plugin, names] : granted) {
        // The braces matter: with parentheses this line would declare a function. The words are
        // split at white space, so each literal above that continues on another line needs its
        // trailing space; without it "remove" and "remove_at" would fuse into one name.
        std::istringstream words{std::string(names)};
        for (std::string name; words >> name;)
            expected.insert("plugin:" + std::string(plugin) + "|" + name);
    }
    // Checks the list above, not the table: a name typed twice collapses in the set and leaves
    // fewer than 89.
    ASSERT_EQ(expected.size(), 89u);
    std::set<std::string> keys;
    for (const auto& [key, entries] : table.allowed) {
        keys.insert(key);
        // One grant per command, tied to the local origin and to the window "main", with no
        // webview named. The count is asserted before the first entry is read.
        ASSERT_EQ(entries.size(), 1u) << key;
        EXPECT_EQ(entries[0].origin, config::GrantEntry::Origin::Local);
        EXPECT_EQ(entries[0].windows, std::vector<std::string>{"main"});
        EXPECT_TRUE(entries[0].webviews.empty());
    }
    // Checked in both directions, so a failure names each command that is missing and each one
    // that is granted beyond the list.
    for (const auto& key : expected) EXPECT_TRUE(keys.count(key)) << key << " is not granted";
    for (const auto& key : keys) EXPECT_TRUE(expected.count(key)) << key << " is granted";
}

TEST(CapabilityTableTest, AccessCheck) {
    const auto table = config::build_capabilities();
    // The other two callers each differ from this one in one respect, the origin or the labels, so
    // a refusal of "close" below has a single cause.
    const webview::Caller main_local{"main", "main", true};
    const webview::Caller main_remote{"main", "main", false};
    const webview::Caller other_local{"other", "other", true};
    EXPECT_TRUE(webview::is_allowed(table, "plugin:window|close", main_local));
    EXPECT_TRUE(webview::is_allowed(table, "plugin:app|version", main_local));
    EXPECT_TRUE(webview::is_allowed(table, "plugin:event|listen", main_local));
    // The table has no entry for this command, so even the local main window is refused.
    EXPECT_FALSE(webview::is_allowed(table, "plugin:window|set_title", main_local));
    EXPECT_FALSE(webview::is_allowed(table, "plugin:window|close", main_remote));
    EXPECT_FALSE(webview::is_allowed(table, "plugin:window|close", other_local));
    EXPECT_EQ(webview::acl_refusal("plugin:window|set_title"),
              "Command plugin:window|set_title not allowed by ACL");
    // A plugin command needs the check even when no grant for it exists. The application's own
    // commands and the channel fetch command do not.
    EXPECT_TRUE(webview::needs_check(table, "plugin:window|set_title"));
    EXPECT_FALSE(webview::needs_check(table, "get_missions"));
    EXPECT_FALSE(webview::needs_check(table, webview::kChannelFetchCommand));
}

}  // namespace
}  // namespace vantorel
