#pragma once
// What the application is before its window exists: identity, the one window, the page's policy.
// Fixed at build time; nothing here is read at run time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::config {

struct WindowSettings {
    std::string label;
    std::string page;  // an app page, served from the embedded assets
    std::string title;
    int width = 800;
    int height = 600;
    std::optional<int> min_width;
    std::optional<int> min_height;
    // Ordinary defaults.
    bool create = true;
    bool visible = true;
    bool focus = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool center = false;
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool zoom_hotkeys_enabled = false;
    bool incognito = false;        // false: storage survives runs
    std::optional<bool> devtools;  // unset: the build decides (on only in debug builds)
};

// How a packager's installer brings in a missing web-view runtime (kept as configuration only).
struct WebviewInstallMode {
    enum class Kind { DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, FixedRuntime };
    Kind kind = Kind::DownloadBootstrapper;
    bool silent = true;
    std::optional<std::string> fixed_runtime_path;
};

struct Url {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;
    std::string path;
};

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowSettings> windows;
    std::string csp;
    bool global_script_api = false;
    Url dev_url;
    std::string frontend_dist;
    std::vector<std::string> bundle_icons;
    WebviewInstallMode webview_install_mode;
};

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    friend bool operator==(const SemVer&, const SemVer&) = default;
};

// The package identity the page's name and version queries answer from.
struct PackageInfo {
    std::string name;
    SemVer version;
    std::string package_name;
    std::string authors;
    std::string description;
};

// "major.minor.patch" as text.
std::string to_string(const SemVer& version);

}  // namespace vantorel::config
