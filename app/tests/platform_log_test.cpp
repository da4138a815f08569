// The platform libraries' log in our logger: GLib records become events of the domain's target,
// and the program's default filter writes their INFO records but not their DEBUG ones.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "log/console.hpp"
#include "shell/glib_log_bridge.hpp"
#include "shell/logging.hpp"
#include "shell/platform_log.hpp"
#include "support/log_capture.hpp"

namespace vantorel {
namespace {

using shell::PlatformLevel;

// Level, target and message in one string, so that a whole run of events can be compared at once
// and a mismatch prints readably. The level is not padded here, unlike in the console lines
// further down.
std::string describe(const log::Event& e) {
    return std::string(log::level_name(e.level)) + " " + e.target + ": " + e.message;
}

std::vector<std::string> described(const testing::LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& e : capture.events()) out.push_back(describe(e));
    return out;
}

TEST(PlatformLogTest, RecordsKeepTheirDomainAsTargetAndMapTheirLevel) {
    // The capture has to exist before the first record is forwarded, as it is what the expected
    // list is compared with.
    testing::LogCapture capture;
    // Six platform levels fall onto four of ours: Error and Critical both become ERROR, Message
    // and Info both become INFO.
    const std::vector<std::pair<PlatformLevel, std::string>> levels = {
        {PlatformLevel::Error, "ERROR"},  {PlatformLevel::Critical, "ERROR"},
        {PlatformLevel::Warning, "WARN"}, {PlatformLevel::Message, "INFO"},
        {PlatformLevel::Info, "INFO"},    {PlatformLevel::Debug, "DEBUG"},
    };
    std::vector<std::string> expected;
    for (const auto& [level, name] : levels) {
        shell::forward_platform_record("Gtk", level, "m");
        expected.push_back(name + " Gtk: m");
    }
    // A record without a domain still needs a target and gets "glib".
    shell::forward_platform_record("", PlatformLevel::Warning, "no domain");
    expected.push_back("WARN glib: no domain");
    EXPECT_EQ(described(capture), expected);
}

TEST(PlatformLogTest, GlibRecordsReachTheLoggerThroughTheBridge) {
    // The bridge can be installed once per process and a second call reports failure. This must
    // therefore be the first install in the test program, and the bridge stays in place for the
    // tests that follow.
    ASSERT_TRUE(shell::install_glib_log_bridge().ok());
    EXPECT_FALSE(shell::install_glib_log_bridge().ok());

    testing::LogCapture capture;
    // The printf arguments must be filled in before the record reaches the logger. No
    // G_LOG_LEVEL_ERROR record is sent, because GLib ends the process after one; that level is
    // covered by the table in the test above.
    g_log("WebKit", G_LOG_LEVEL_INFO, "loaded %d of %s", 3, "5");
    g_log("Gtk", G_LOG_LEVEL_WARNING, "%s", "a warning");
    g_log("GLib-GIO", G_LOG_LEVEL_MESSAGE, "a message");
    g_log(nullptr, G_LOG_LEVEL_CRITICAL, "no domain");
    g_log_structured("WebKit", G_LOG_LEVEL_DEBUG, "MESSAGE", "structured %s", "debug");
    g_log("Gtk", G_LOG_LEVEL_DEBUG, "plain debug");
    // The lengths count bytes and override the terminating zero: 13 keeps "sized message" and 3
    // keeps "Gdk". A bridge that read the fields as C strings would deliver the whole texts.
    const GLogField fields[] = {
        {"MESSAGE", "sized message, cut here", 13},
        {"GLIB_DOMAIN", "Gdk-and-more", 3},
    };
    g_log_structured_array(G_LOG_LEVEL_INFO, fields, G_N_ELEMENTS(fields));
    EXPECT_EQ(described(capture), (std::vector<std::string>{
                                      "INFO WebKit: loaded 3 of 5",
                                      "WARN Gtk: a warning",
                                      "INFO GLib-GIO: a message",
                                      "ERROR glib: no domain",
                                      "DEBUG WebKit: structured debug",
                                      "DEBUG Gtk: plain debug",
                                      "INFO Gdk: sized message",
                                  }));
}

// Writes what the default filter lets through to a pipe, as the console logger does.
class PipeLogger : public log::Sink {
  public:
    // The order matters: the logger needs the pipe's write end, and the sink is registered last,
    // so that write() never meets an empty logger_.
    PipeLogger() {
        EXPECT_EQ(::pipe(fds_), 0);
        logger_.emplace(*log::Filter::parse(shell::kMainLogFilter), false, fds_[1]);
        log::add_sink(this);
    }
    ~PipeLogger() override {
        // Unregistered first, so that no event is written to a descriptor that is already closed.
        // After lines() the write end is -1, and closing that has no effect.
        log::remove_sink(this);
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void write(const log::Event& event) override { logger_->write(event); }

    // Every line written so far, without its time stamp.
    std::vector<std::string> lines() {
        ::close(fds_[1]);
        // Marked as closed, so that the destructor cannot close another file that was given the
        // same number meanwhile. Nothing can be logged through this object after lines().
        fds_[1] = -1;
        std::string all;
        char buf[4096];
        // The loop ends at end of file, which comes only because the write end was closed above;
        // with it open, read() would wait forever.
        ssize_t n;
        while ((n = ::read(fds_[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at < all.size()) {
            // The split relies on each record ending in a line break.
            const std::size_t end = all.find('\n', at);
            const std::string line = all.substr(at, end - at);
            // The stamp reaches up to the first blank. The level is padded to five characters, so
            // an INFO line keeps one leading blank while a DEBUG line has none.
            out.push_back(line.substr(line.find(' ') + 1));
            at = end + 1;
        }
        return out;
    }

  private:
    int fds_[2] = {-1, -1};
    // Optional because it can be built only once the pipe is open, in the constructor's body.
    std::optional<log::ConsoleLogger> logger_;
};

TEST(PlatformLogTest, TheDefaultFilterWritesPlatformInfoButNotPlatformDebug) {
    PipeLogger pipe;
    shell::forward_platform_record("WebKit", PlatformLevel::Info, "platform info");
    shell::forward_platform_record("WebKit", PlatformLevel::Debug, "platform debug");
    shell::forward_platform_record("Gtk", PlatformLevel::Message, "platform message");
    // DEBUG passes for the service's target though it is dropped for WebKit, so the filter decides
    // by target and not by one common level. The TRACE event after it is dropped even for the
    // service.
    log::debug(log::kServiceTarget, "DSN update: 1 stations, 2 total dishes");
    log::emit(log::Level::Trace, log::kServiceTarget, "trace");
    EXPECT_EQ(pipe.lines(),
              (std::vector<std::string>{
                  " INFO WebKit: platform info",
                  " INFO Gtk: platform message",
                  "DEBUG quorvane_core::service: DSN update: 1 stations, 2 total dishes",
              }));
}

}  // namespace
}  // namespace vantorel
