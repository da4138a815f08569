// A link out of the app that the desktop cannot open: one WARN line, the address cut on a
// character boundary as the log cuts outside texts.
#include "webview/link_out.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.hpp"

namespace vantorel {
namespace {

TEST(LinkOutTest, ALinkNotOpenedIsOneWarnLineWithTheAddressCut) {
    const std::string base = "https://example.org/";  // 20 bytes
    const struct {
        std::string uri;
        std::string shown;
    } cases[] = {
        {"https://example.org/mission", "https://example.org/mission"},
        {base + std::string(44, 'a'), base + std::string(44, 'a')},  // 64 bytes: whole
        {base + std::string(45, 'a'), base + std::string(44, 'a') + "..."},
        // "é" would take bytes 64 and 65: the cut comes before it.
        {base + std::string(43, 'a') + "\xC3\xA9xyz", base + std::string(43, 'a') + "..."},
    };
    for (const auto& c : cases) {
        testing::LogCapture capture;
        webview::report_link_not_opened(c.uri, "No application is registered for https");
        const auto events = capture.events();
        ASSERT_EQ(events.size(), 1u) << c.uri;
        EXPECT_EQ(events[0].level, log::Level::Warn);
        EXPECT_EQ(events[0].target, webview::kNavigationLogTarget);
        EXPECT_EQ(events[0].message,
                  "could not open link " + c.shown + ": No application is registered for https");
    }
}

}  // namespace
}  // namespace vantorel
