// The setup step's wiring against loopback servers: one service, started, reached by the
// commands through the managed state and by the page through both events.
#include "shell/setup_tracking.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/manual_clock.hpp"
#include "support/event_sink_recorder.hpp"
#include "support/fake_http_server.hpp"
#include "support/horizons_script.hpp"
#include "support/invoke_client.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::is;
using testing::ReceivedRequest;
using testing::table_reply;

// Europa Clipper's Earth flyby is found by the coarse and the fine search.
FakeReply earth_flyby(const ReceivedRequest& r) {
    if (is(r, "-159", "1h") && testing::param(r.target, "CENTER") == "500@399") {
        return table_reply({{"2026-Dec-03 20:16:09.1840", "9000.0"},
                            {"2026-Dec-03 21:16:09.1840", "0", "7000.0"},
                            {"2026-Dec-03 22:16:09.1840", "0", "0", "-7000.0"}});
    }
    if (is(r, "-159", "1m")) {
        return table_reply({{"2026-Dec-03 21:15:09.1840", "7000.0"},
                            {"2026-Dec-03 21:16:39.4340", "6370.5"},
                            {"2026-Dec-03 21:17:09.1840", "0", "-6370.5"}});
    }
    return testing::empty_table();
}

TEST(SetupTrackingTest, OneStartedServiceReachesTheCommandsAndBothEvents) {
    ::unsetenv("MISSIONS_CONFIG_PATH");
    ::setenv("MISSIONS_CONFIG_URL", "", 1);
    FakeHttpServer dsn;
    FakeHttpServer horizons;
    std::atomic<bool> open{false};  // replies wait until setup has returned
    auto wait_open = [&open] {
        while (!open) std::this_thread::sleep_for(1ms);
    };
    horizons.set_handler([&](const ReceivedRequest& r) {
        wait_open();
        return earth_flyby(r);
    });
    dsn.set_handler([&](const ReceivedRequest&) {
        wait_open();
        return FakeReply::text(200,
                               "<dsn><station name=\"gdscc\" friendlyName=\"Goldstone\"/>"
                               "<dish name=\"DSS14\"><target name=\"VGR1\"/></dish>"
                               "<timestamp>1714557600000</timestamp></dsn>",
                               "text/xml");
    });
    runtime::ManualClock clock{*make_utc(2026, 3, 1, 12, 0, 0)};
    ServiceSettings settings;
    settings.dsn_base_url = dsn.base_url();
    settings.horizons_base_url = horizons.base_url();
    settings.missions_config.default_url = horizons.base_url() + "/unused";
    settings.clock = &clock;
    settings.request_pause = 0s;

    auto sink = std::make_shared<testing::EventRecorder>();
    // Held past the runtime: the forwarders' receivers must go before the service's senders.
    shell::ServiceRef keep;
    runtime::Runtime rt{4};
    testing::InvokeClient client{rt};
    client.set_events(sink);  // in place of the window's delivery to the page

    shell::setup_tracking(client.app(), rt.blocking_pool(), settings);
    const auto* managed = client.app().state().try_get<shell::ServiceRef>();
    ASSERT_NE(managed, nullptr);
    keep = *managed;
    open = true;

    // The status; the run's stored cache, then its stored approach.
    ASSERT_TRUE(sink->wait_for_count(3, 60s));
    const auto events = sink->events();
    ASSERT_EQ(events.size(), 3u);
    const testing::EventRecorder::Event missions_event{"missions:updated", "null"};
    EXPECT_EQ(std::count(events.begin(), events.end(), missions_event), 2);
    const auto dsn_event = *std::find_if(events.begin(), events.end(),
                                         [&](const auto& e) { return e != missions_event; });
    EXPECT_EQ(dsn_event.first, "dsn:update");
    EXPECT_EQ(
        dsn_event.second.rfind(
            R"({"timestamp":"2024-05-01T10:00:00Z","stations":[{"id":"gdscc","name":"Goldstone","dishes":[{)",
            0),
        0u)
        << dsn_event.second;

    // The command answers with the status the poll stored, without a request of its own.
    EXPECT_EQ(client.answer("get_dsn_status"), testing::ok(dsn_event.second));
    EXPECT_EQ(dsn.request_count(), 1u);
    // The approach is laid over the list, not over the stored mission.
    const std::string approach = R"("date":"2026-12-03T21:15:30.250Z")";
    EXPECT_NE(client.answer("get_missions").json.find(approach), std::string::npos);
    EXPECT_EQ(client.answer("get_mission", R"({"id":"europa-clipper"})").json.find(approach),
              std::string::npos);
}

}  // namespace
}  // namespace vantorel
