// The two event forwarders on channels of their own: what they emit, and that a lag does not end
// them while a closed channel does.
#include "shell/forwarders.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>

#include "commands/json_bodies.hpp"
#include "runtime/runtime.hpp"
#include "service/tracking_service.hpp"
#include "support/event_sink_recorder.hpp"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using Event = testing::EventRecorder::Event;

// Runs the DSN and missions forwarders as coroutines and checks the events they hand to a recorder
// set as the app's sink. A test subscribes a forwarder, sends on the channel and waits for the
// recorder's count; the future from run tells whether the forwarder has ended. Numbered statuses
// show which messages got through and which were lost. Destroying the sender is what closes a
// channel.
DsnStatus status(int64_t second) {
    return DsnStatus{UtcDateTime::from_unix(1'700'000'000 + second), {{"gdscc", "Goldstone", {}}}};
}

Event dsn_event(int64_t second) {
    return {"dsn:update", dsn_status_json_body(status(second)).value()};
}

const Event kMissionsEvent{"missions:updated", "null"};

class ForwardersTest : public ::testing::Test {
  protected:
    ForwardersTest() {
        // The app handle emits through this shared state, so the executor and the sink are set
        // before a forwarder can start.
        shared->executor = rt.executor();
        shared->set_events(sink);
    }

    std::future<void> run(asio::awaitable<void> task) {
        return asio::co_spawn(rt.executor(), std::move(task), asio::use_future);
    }

    std::shared_ptr<testing::EventRecorder> sink = std::make_shared<testing::EventRecorder>();
    runtime::Runtime rt{2};
    std::shared_ptr<webview::AppShared> shared = std::make_shared<webview::AppShared>();
    webview::AppHandle app{shared};
};

TEST_F(ForwardersTest, DsnStatusesSentAfterTheSubscriptionBecomeUpdatesUntilTheChannelCloses) {
    auto tx = std::make_unique<runtime::BroadcastSender<DsnStatus>>(kDsnChannelCapacity);
    // Gives the first send a receiver, as the forwarder has not subscribed yet.
    auto early = tx->subscribe();
    ASSERT_TRUE(tx->send(status(0)).ok());  // before the forwarder subscribed
    // The subscription is made here, on the test thread, before the coroutine is started, so
    // statuses 1 and 2 cannot slip past it.
    auto ended = run(shell::forward_dsn_updates(app, tx->subscribe()));
    ASSERT_TRUE(tx->send(status(1)).ok());
    ASSERT_TRUE(tx->send(status(2)).ok());
    ASSERT_TRUE(sink->wait_for_count(2));
    // The forwarder has emptied the channel but must keep waiting while a sender exists.
    EXPECT_EQ(ended.wait_for(50ms), std::future_status::timeout);
    tx.reset();
    ASSERT_EQ(ended.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(sink->events(), (std::vector<Event>{dsn_event(1), dsn_event(2)}));
}

TEST_F(ForwardersTest, EverySignalBecomesOneMissionsUpdatedWithNull) {
    auto tx = std::make_unique<runtime::BroadcastSender<Unit>>(kMissionsUpdatedChannelCapacity);
    auto ended = run(shell::forward_mission_updates(app, tx->subscribe()));
    ASSERT_TRUE(tx->send(Unit{}).ok());
    ASSERT_TRUE(tx->send(Unit{}).ok());
    ASSERT_TRUE(sink->wait_for_count(2));
    tx.reset();
    ASSERT_EQ(ended.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(sink->events(), (std::vector<Event>{kMissionsEvent, kMissionsEvent}));
}

TEST_F(ForwardersTest, AfterALagTheDsnForwarderGoesOnWithWhatTheChannelStillHolds) {
    runtime::BroadcastSender<DsnStatus> tx(kDsnChannelCapacity);
    // Blocks the first emit until release, so the forwarder cannot drain the channel while the
    // test overfills it.
    sink->hold_first();
    auto ended = run(shell::forward_dsn_updates(app, tx.subscribe()));
    ASSERT_TRUE(tx.send(status(0)).ok());
    ASSERT_TRUE(sink->wait_for_count(1));  // the forwarder is stuck in its first emit
    // The channel keeps the newest 16: of 20 unread statuses the first four are overwritten and 5
    // to 20 remain.
    for (int64_t s = 1; s <= 20; ++s) ASSERT_TRUE(tx.send(status(s)).ok());
    sink->release();

    std::vector<Event> expected = {dsn_event(0)};
    for (int64_t s = 5; s <= 20; ++s) expected.push_back(dsn_event(s));  // 1 to 4 were lost
    ASSERT_TRUE(sink->wait_for_count(expected.size()));
    ASSERT_TRUE(tx.send(status(21)).ok());
    expected.push_back(dsn_event(21));
    ASSERT_TRUE(sink->wait_for_count(expected.size()));
    EXPECT_EQ(sink->events(), expected);
    EXPECT_EQ(ended.wait_for(0s), std::future_status::timeout);
}

TEST_F(ForwardersTest, AfterALagTheMissionsForwarderGoesOn) {
    runtime::BroadcastSender<Unit> tx(kMissionsUpdatedChannelCapacity);
    sink->hold_first();
    auto ended = run(shell::forward_mission_updates(app, tx.subscribe()));
    ASSERT_TRUE(tx.send(Unit{}).ok());
    ASSERT_TRUE(sink->wait_for_count(1));
    // Seven signals go into a channel that holds four, so three are lost and the total is 1 + 4 =
    // 5.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(tx.send(Unit{}).ok());
    sink->release();
    ASSERT_TRUE(sink->wait_for_count(5));  // the first and the four still held
    ASSERT_TRUE(tx.send(Unit{}).ok());
    ASSERT_TRUE(sink->wait_for_count(6));
    // These events are all alike, so the loss can be seen in their number alone: five after the
    // lag and one sent later.
    EXPECT_EQ(sink->events(), std::vector<Event>(6, kMissionsEvent));
    EXPECT_EQ(ended.wait_for(0s), std::future_status::timeout);
}

}  // namespace
}  // namespace vantorel
