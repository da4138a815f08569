/*
 * Checks with made-up lists of entry names that the GPU mode needs at least one name made of
 * "renderD" and a number, such as renderD128, and that near misses and an empty list give the
 * software mode.
 */
#include "webview/render_mode.hpp"

#include <gtest/gtest.h>

namespace vantorel::webview {
namespace {

TEST(RenderMode, GpuOnlyWithARenderNode) {
    const struct {
        std::vector<std::string> entries;
        RenderMode mode;
    } cases[] = {
        {{}, RenderMode::Software},
        {{"card0", "by-path"}, RenderMode::Software},
        {{"renderD"}, RenderMode::Software},
        {{"renderDx1", "render128"}, RenderMode::Software},
        {{"card0", "renderD128"}, RenderMode::Gpu},
        {{"renderD129"}, RenderMode::Gpu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render_mode_for(c.entries), c.mode) << ::testing::PrintToString(c.entries);
    }
}

}  // namespace
}  // namespace vantorel::webview
