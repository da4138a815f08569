/*
 * Looks for a render node among the names in the device folder and keeps the answer in a
 * function-local static, so the folder is read once per process. A folder that can't be opened
 * gives an empty list, which means software rendering.
 */
#include "webview/render_mode.hpp"

#include <stdlib.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vantorel::webview {
namespace {

bool is_render_node(std::string_view name) {
    constexpr std::string_view kPrefix = "renderD";
    // "renderD128" passes; the bare "renderD" stops here, since the digit loop would find nothing
    // to refuse.
    if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix) return false;
    for (char c : name.substr(kPrefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

std::vector<std::string> dri_entries() {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads end the loop on failure where the plain ones would throw.
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

}  // namespace

RenderMode render_mode_for(const std::vector<std::string>& dri_entries) {
    for (const auto& name : dri_entries)
        if (is_render_node(name)) return RenderMode::Gpu;
    return RenderMode::Software;
}

RenderMode machine_render_mode() {
    static const RenderMode mode = render_mode_for(dri_entries());
    return mode;
}

void prepare_render_environment() {
    // Skia paints the layers on the CPU instead of through the software GL driver.
    if (machine_render_mode() == RenderMode::Software)
        setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

}  // namespace vantorel::webview
