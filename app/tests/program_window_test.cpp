// The real program in a real window under a private Xvfb, its remote endpoints on loopback
// servers: start, log, and the ends of a run (window closed: status 0; no display: 101).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "missions/bundled_missions.hpp"
#include "program/allocator_probe.hpp"
#include "program/child_process.hpp"
#include "program/x_display.hpp"
#include "support/fake_http_server.hpp"
#include "support/horizons_script.hpp"
#include "support/temp_dir.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::FakeHttpServer;
using testing::FakeReply;

constexpr const char* kWindowTitle = "Vantorel";

constexpr std::string_view kFeed =
    "<dsn><station name=\"gdscc\" friendlyName=\"Goldstone\"/>"
    "<dish name=\"DSS14\" azimuthAngle=\"120\" elevationAngle=\"30\">"
    "<target name=\"VGR1\" uplegRange=\"2.4e10\" downlegRange=\"2.4e10\" rtlt=\"160000\"/></dish>"
    "<station name=\"mdscc\" friendlyName=\"Madrid\"/>"
    "<dish name=\"DSS63\"><target name=\"JWST\"/></dish>"
    "<timestamp>1714557600000</timestamp></dsn>";

struct LogLine {
    std::string level;
    std::string target;
    std::string message;
};

// The lines of a log without colour; a line that does not have the logger's layout is a failure.
std::vector<LogLine> parse_log(const std::string& text) {
    static const std::regex layout(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z (ERROR| WARN| INFO|DEBUG|TRACE) (\S+?): (.*)$)");
    std::vector<LogLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, layout)) {
            ADD_FAILURE() << "not a log line: " << line;
            continue;
        }
        std::string level = m[1];
        if (level[0] == ' ') level.erase(0, 1);
        lines.push_back({level, m[2], m[3]});
    }
    return lines;
}

std::vector<std::string> messages_of(const std::vector<LogLine>& lines, std::string_view target) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.target == target) out.push_back(l.level + " " + l.message);
    return out;
}

class ProgramWindowTest : public ::testing::Test {
  protected:
    ProgramWindowTest() {
        dsn.set_handler([](const testing::ReceivedRequest&) {
            return FakeReply::text(200, std::string(kFeed), "text/xml");
        });
        horizons.set_handler(
            [](const testing::ReceivedRequest&) { return testing::empty_table(); });
        missions.set_handler([](const testing::ReceivedRequest&) {
            return FakeReply::json(std::string(BUNDLED_MISSIONS_JSON));
        });
        version.set_handler(
            [](const testing::ReceivedRequest&) { return FakeReply::text(200, "0.5.2\n"); });
        ::mkdir((home.path() + "/runtime").c_str(), 0700);
    }

    std::map<std::string, std::string> environment(const std::string& display) const {
        std::map<std::string, std::string> env = {
            {"HOME", home.path()},
            {"XDG_DATA_HOME", home.path() + "/data"},
            {"XDG_CONFIG_HOME", home.path() + "/config"},
            {"XDG_CACHE_HOME", home.path() + "/cache"},
            {"XDG_RUNTIME_DIR", home.path() + "/runtime"},
            {"NO_COLOR", "1"},
            {"GDK_BACKEND", "x11"},
            {"NO_AT_BRIDGE", "1"},  // no accessibility bus, whose daemons would outlive the run
            {"VANTOREL_TEST_DSN_URL", dsn.base_url()},
            {"VANTOREL_TEST_HORIZONS_URL", horizons.base_url()},
            {"VANTOREL_TEST_MISSIONS_URL", missions.base_url() + "/api/missions-config"},
            {"VANTOREL_TEST_VERSION_URL", version.base_url() + "/version/windows"},
        };
        if (!display.empty()) env["DISPLAY"] = display;
#if defined(__SANITIZE_THREAD__)
        // GLib, GTK and WebKit are not built with ThreadSanitizer, which cannot see their locks:
        // every hand-over to the GTK thread would be reported. Our threads are checked by the
        // in-process tests; here the program runs with reports off.
        env["TSAN_OPTIONS"] = "report_bugs=0";
#endif
        return testing::environment_without_display(env);
    }

    FakeHttpServer dsn;
    FakeHttpServer horizons;
    FakeHttpServer missions;
    FakeHttpServer version;
    testing::TempDir home;
};

TEST_F(ProgramWindowTest, RunsInItsWindowAndEndsWithStatusZeroWhenTheWindowCloses) {
    testing::XvfbDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    ChildProcess program(VANTOREL_LOOPBACK_PROGRAM, {}, environment(display.name()));
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(testing::wait_for_window(display.name(), kWindowTitle, 60s,
                                         [&] { return !program.wait_exit(0ms); }))
        << program.out() << program.err();

    // The first poll at once, the second 15 s later; the trajectory run ends in between.
    ASSERT_TRUE(dsn.wait_for_requests(2, 40s)) << program.out() << program.err();
    ASSERT_TRUE(program.wait_for_output("Trajectory cache updated: ", 40s)) << program.out();
    ASSERT_TRUE(program.wait_for_output("DSN update: 2 stations, 2 total dishes\n", 10s, 2))
        << program.out();

    // The page's update check went through the bridge, the dispatcher and the version command.
    ASSERT_TRUE(version.wait_for_requests(1, 20s));
    EXPECT_EQ(version.requests()[0].target, "/version/windows");
    EXPECT_EQ(version.requests()[0].header("User-Agent"), std::nullopt);

    ASSERT_TRUE(testing::request_close(display.name(), kWindowTitle));
    EXPECT_EQ(program.wait_exit(30s), std::optional<int>(0)) << program.err();
    EXPECT_EQ(program.err(), "");

    // Kept beside the test for a look after the run.
    std::ofstream("program_window_test.log") << program.out();
    const auto lines = parse_log(program.out());
    const auto service = messages_of(lines, "quorvane_core::service");
    ASSERT_GE(service.size(), 5u) << program.out();
    EXPECT_EQ(service[0], "INFO Loaded 13 bundled missions");
    const auto count = [&](const std::string& line) {
        return std::count(service.begin(), service.end(), line);
    };
    EXPECT_EQ(count("DEBUG DSN update: 2 stations, 2 total dishes"), 2) << program.out();
    EXPECT_EQ(count("INFO Trajectory cache updated: 0 total points"), 1);
    EXPECT_EQ(count("INFO Missions config: initial load complete"), 1);
    // The later runs of the two slow loops are half an hour and an hour away.
    EXPECT_EQ(count("INFO Refreshing trajectory data..."), 0);
    EXPECT_EQ(count("INFO Missions config: checking for updates..."), 0);
    const auto config = messages_of(lines, "quorvane_core::missions_config");
    const std::string source =
        "INFO Missions config source: remote " + missions.base_url() + "/api/missions-config";
    EXPECT_EQ(config,
              (std::vector<std::string>{source, "INFO Missions config: fetched 13 missions from " +
                                                    missions.base_url() + "/api/missions-config"}))
        << program.out();
    for (const auto& l : lines) {
        EXPECT_NE(l.level, "ERROR") << l.target << ": " << l.message;
        // The default filter holds back the platform's DEBUG records.
        if (l.target.rfind("quorvane_core::", 0) != 0) {
            EXPECT_NE(l.level, "DEBUG") << l.target << ": " << l.message;
        }
    }
}

// With standard output or standard error closed at the start, the display connection must not
// take its place: the window still closes and the program ends with status 0. The run with
// standard error closed also shows a remote error text with a line feed and terminal codes
// written as one log line.
TEST_F(ProgramWindowTest, WithStandardOutputOrErrorClosedTheWindowStillEndsTheProgram) {
    constexpr std::string_view kForged =
        R"({"message":"No ephemeris for target\n\u001b[31mERROR quorvane_core::service: forged\u001b[0m"})";
    horizons.set_handler(
        [&](const testing::ReceivedRequest&) { return FakeReply::json(std::string(kForged)); });
    testing::XvfbDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    for (const int closed : {1, 2}) {
        SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
        ChildProcess program(VANTOREL_LOOPBACK_PROGRAM, {}, environment(display.name()), closed);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(testing::wait_for_window(display.name(), kWindowTitle, 60s, [&] {
            return !program.wait_exit(0ms);
        })) << program.out();
        if (closed == 2) {
            ASSERT_TRUE(program.wait_for_output("Trajectory fetch failed for ", 40s))
                << program.out();
        }
        ASSERT_TRUE(testing::request_close(display.name(), kWindowTitle));
        EXPECT_EQ(program.wait_exit(10s), std::optional<int>(0));
        if (closed == 1) {
            EXPECT_EQ(program.out(), "");
            continue;
        }
        std::ofstream("program_window_test_closed_stderr.log") << program.out();
        const auto lines = parse_log(program.out());
        const auto failed = std::find_if(lines.begin(), lines.end(), [](const LogLine& l) {
            return l.message.find("Trajectory fetch failed for ") != std::string::npos;
        });
        ASSERT_NE(failed, lines.end()) << program.out();
        EXPECT_EQ(failed->level, "ERROR");
        EXPECT_NE(failed->message.find(": Horizons API returned an error: No ephemeris for "
                                       "target\\n\\u001b[31mERROR quorvane_core::service: "
                                       "forged\\u001b[0m"),
                  std::string::npos)
            << failed->message;
        EXPECT_EQ(program.out().find('\x1b'), std::string::npos);
    }
}

// Asked from inside the running program, as its window is built: the thresholds of its start hold.
TEST_F(ProgramWindowTest, RunsWithTheAllocatorThresholdsItFixesAtItsStart) {
    if (!testing::kLibcAllocator) GTEST_SKIP() << "a sanitizer's allocator replaces glibc's";
    testing::XvfbDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    auto env = environment(display.name());
    env["VANTOREL_TEST_ALLOCATOR_PROBE"] = "1";
    ChildProcess program(VANTOREL_LOOPBACK_PROGRAM, {}, env);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.wait_for_output("allocator probe: ", 60s)) << program.out();
    ASSERT_TRUE(testing::wait_for_window(display.name(), kWindowTitle, 60s,
                                         [&] { return !program.wait_exit(0ms); }));
    ASSERT_TRUE(testing::request_close(display.name(), kWindowTitle));
    EXPECT_EQ(program.wait_exit(30s), std::optional<int>(0)) << program.err();
    EXPECT_NE(program.out().find("allocator probe: large block mapped alone yes, free top given "
                                 "back yes\n"),
              std::string::npos)
        << program.out();
}

TEST_F(ProgramWindowTest, WithoutADisplayItStopsWithStatus101AndOneLine) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--help", "-v", "x"}}) {
        ChildProcess program(VANTOREL_PROGRAM, args, environment(""));
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.wait_exit(30s), std::optional<int>(101));
        const std::string err = program.err();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("error while running the application: ", 0), 0u) << err;
        EXPECT_EQ(dsn.request_count(), 0u);
    }
}

}  // namespace
}  // namespace vantorel
