/*
 * Fills in the application's fixed configuration and bundles it with the assets, icon, package
 * identity and permissions. The two values kept as text but needed in parsed form, the development
 * address and the version, are checked on the way, and the first that fails ends the build with
 * its reason.
 */
#include "config/app_config.hpp"

#include "config/app_context.hpp"
#include "config/url.hpp"
#include "webview/page_scripts.hpp"

namespace vantorel::config {

std::string to_string(const SemVer& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch);
}

Result<AppContext, std::string> build_app_context(EmbeddedAssets assets) {
    AppConfig config;
    config.product_name = "Vantorel";
    config.version = "0.5.2";
    config.identifier = "com.pellux.vantorel";

    WindowSettings window;
    window.label = "main";
    window.page = "index.html";
    window.title = config.product_name;
    window.width = 1400;
    window.height = 900;
    window.min_width = 900;
    window.min_height = 600;
    // The list's only window; fields not set above keep the defaults of WindowSettings.
    config.windows.push_back(std::move(window));

    config.csp = "default-src 'self'; style-src 'self' 'unsafe-inline'";
    config.global_script_api = true;
    auto dev_url = parse_url("http://localhost:5173/");
    if (!dev_url) return err("invalid development address: " + dev_url.error());
    config.dev_url = std::move(*dev_url);

    config.frontend_dist = "../../frontend/dist";
    config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                           "icons/icon.icns", "icons/icon.ico"};
    config.webview_install_mode = WebviewInstallMode{};

    // The package identity holds the version as numbers, so "0.5.2" becomes 0, 5 and 2 here.
    auto version = parse_semver(config.version);
    if (!version) return err(std::move(version).error());
    PackageInfo package{config.product_name, *version, "quorvane-app", "", ""};

    // Read before the return: braced initialisers run left to right, so config has already been
    // moved from when the script is chosen.
    const bool global_api = config.global_script_api;
    return AppContext{
        std::move(config),     std::move(assets),
        default_window_icon(), std::move(package),
        build_capabilities(),  global_api ? webview::global_api_script() : std::string_view{}};
}

}  // namespace vantorel::config
