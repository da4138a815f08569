#pragma once
// Everything the framework needs to build the application, made once on the context thread and
// then moved into the build.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "config/app_config.hpp"
#include "config/capabilities.hpp"
#include "config/embedded_assets.hpp"

namespace vantorel::config {

// 8-bit RGBA, straight alpha, rows top to bottom.
struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

struct AppContext {
    AppConfig config;
    EmbeddedAssets assets;
    Icon default_window_icon;
    PackageInfo package_info;
    CapabilityTable capabilities;
    std::string_view global_script;  // the full script interface as a page global; empty when off
};

// The application's configuration with the asset set handed in. Fails only on the fixed values
// (the development address, the version), with the reason.
Result<AppContext, std::string> build_app_context(EmbeddedAssets assets);

// The window's picture: 256 by 256, the page background with a green disc in a soft blue glow.
Icon default_window_icon();

}  // namespace vantorel::config
