#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/blocking_pool.hpp"
#include "runtime/broadcast.hpp"
#include "runtime/guarded.hpp"
#include "runtime/interval.hpp"
#include "runtime/manual_clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/spawn.hpp"
#include "runtime/wake_signal.hpp"

namespace vantorel::runtime {
namespace {

using namespace std::chrono_literals;

template <class T>
T run_sync(Runtime& rt, asio::awaitable<T> task) {
    return asio::co_spawn(rt.executor(), std::move(task), asio::use_future).get();
}

long long seconds_since_start(const ManualClock& clock) {
    return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
}

// Moves the clock to the earliest sleeper's deadline once `count` tasks sleep.
void advance_to_next_deadline(ManualClock& clock, std::size_t count = 1) {
    ASSERT_TRUE(clock.wait_for_sleepers(count));
    clock.advance(*clock.next_deadline() - clock.now());
}

asio::awaitable<void> count_ticks(Clock& clock, Clock::duration period, std::atomic<int>& ticks) {
    Interval interval(clock, period);
    for (;;) {
        co_await interval.tick();
        ++ticks;
    }
}

TEST(IntervalTest, RunsLongerThanThePeriodAreMadeUpOnTheGridCountedFromCreation) {
    ManualClock clock;
    const std::vector<long long> durations = {10, 4000, 8, 8, 8};
    std::mutex mutex;
    std::vector<long long> starts;
    auto run = [&]() -> asio::awaitable<void> {
        std::size_t index;
        {
            std::lock_guard lock(mutex);
            index = starts.size();
            starts.push_back(seconds_since_start(clock));
        }
        co_await sleep_for(clock, std::chrono::seconds(durations.at(index)));
    };
    Runtime rt(2);  // declared after what its tasks use, so it stops first
    spawn(rt.executor(), "grid", run_now_then_every(clock, 1800s, run, run));

    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (starts.size() == 5) break;
        }
        advance_to_next_deadline(clock);
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(starts, (std::vector<long long>{0, 1810, 5810, 5818, 7210}));
}

TEST(IntervalTest, FirstTickIsImmediateAndLaterTicksKeepTheGrid) {
    ManualClock clock;
    std::atomic<int> ticks{0};
    Runtime rt(1);
    spawn(rt.executor(), "ticker", count_ticks(clock, 15s, ticks));
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    EXPECT_EQ(ticks.load(), 1);
    clock.advance(14s);
    EXPECT_EQ(ticks.load(), 1);
    clock.advance(1s);
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    EXPECT_EQ(ticks.load(), 2);
    clock.advance(46s);  // at 61 s: the ticks of 30, 45 and 60 s fall due at once
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    EXPECT_EQ(ticks.load(), 5);
    EXPECT_EQ(*clock.next_deadline() - clock.now(), 14s);
}

TEST(WakeSignalTest, AKeptNotificationEndsTheWaitAtOnceAndStaysUntilTaken) {
    ManualClock clock;
    WakeSignal signal;
    Runtime rt(2);
    EXPECT_FALSE(signal.take());
    signal.notify();
    signal.notify();  // one pending notification, however many rang
    run_sync(rt, signal.wait_until(clock, clock.now() + 10s));
    run_sync(rt, signal.wait_until(clock, clock.now() + 10s));  // not consumed by the wait
    EXPECT_EQ(clock.sleepers(), 0u);
    EXPECT_TRUE(signal.take());
    EXPECT_FALSE(signal.take());
}

TEST(WakeSignalTest, TheWaitEndsAtTheDeadlineOrAtANotificationWhicheverComesFirst) {
    ManualClock clock;
    WakeSignal signal;
    Runtime rt(2);

    auto timed_out = asio::co_spawn(rt.executor(), signal.wait_until(clock, clock.now() + 10s),
                                    asio::use_future);
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    clock.advance(10s - 1ns);
    EXPECT_EQ(timed_out.wait_for(0s), std::future_status::timeout);
    clock.advance(1ns);
    ASSERT_EQ(timed_out.wait_for(20s), std::future_status::ready);
    timed_out.get();
    EXPECT_FALSE(signal.take());

    // A notification from another thread ends the wait and takes its sleeper off the clock.
    auto woken = asio::co_spawn(rt.executor(), signal.wait_until(clock, clock.now() + 10s),
                                asio::use_future);
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    std::thread([&signal] { signal.notify(); }).join();
    ASSERT_EQ(woken.wait_for(20s), std::future_status::ready);
    woken.get();
    EXPECT_TRUE(signal.take());
    EXPECT_EQ(clock.sleepers(), 0u);
    EXPECT_EQ(clock.next_deadline(), std::nullopt);
}

// The real clock, telling when its one sleep has begun.
class AnnouncingClock final : public Clock {
  public:
    time_point now() const override { return real_clock().now(); }
    UtcDateTime utc_now() const override { return real_clock().utc_now(); }
    asio::awaitable<void> sleep_until(time_point deadline) override {
        started_.count_down();
        co_await real_clock().sleep_until(deadline);
    }
    void wait_started() { started_.wait(); }

  private:
    std::latch started_{1};
};

TEST(WakeSignalTest, ANotificationCutsARealTimerShort) {
    WakeSignal signal;
    AnnouncingClock clock;
    Runtime rt(2);
    auto woken =
        asio::co_spawn(rt.executor(), signal.wait_until(clock, clock.now() + 1h), asio::use_future);
    clock.wait_started();
    signal.notify();
    ASSERT_EQ(woken.wait_for(20s), std::future_status::ready);
    woken.get();
    EXPECT_TRUE(signal.take());
}

// The race inside a wait lets the winner cancel the loser. A notification from another thread
// that lands as a wait begins or as its deadline passes makes the two meet on different workers;
// ThreadSanitizer sees any of it that is not ordered.
TEST(WakeSignalTest, NotificationsLandingAsAWaitBeginsOrTimesOutAreSafe) {
    constexpr int kRounds = 3000;
    WakeSignal signal;
    std::atomic<int> round{0};
    std::atomic<bool> done{false};
    Runtime rt(4);
    auto waits = [](WakeSignal& s, std::atomic<int>& r) -> asio::awaitable<int> {
        int woken = 0;
        for (int i = 1; i <= kRounds; ++i) {
            r.store(i, std::memory_order_release);
            // Deadlines of 0 to 19 us: the notification comes before, at or after them.
            co_await s.wait_until(real_clock(),
                                  real_clock().now() + std::chrono::microseconds(i % 20));
            if (s.take()) ++woken;
        }
        co_return woken;
    };
    std::thread notifier([&] {
        int seen = 0;
        while (!done.load(std::memory_order_acquire)) {
            const int r = round.load(std::memory_order_acquire);
            if (r == seen) continue;
            seen = r;
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(r % 23);
            while (std::chrono::steady_clock::now() < until) {
            }
            signal.notify();
        }
    });
    auto woken = asio::co_spawn(rt.executor(), waits(signal, round), asio::use_future);
    const bool finished = woken.wait_for(60s) == std::future_status::ready;
    done.store(true, std::memory_order_release);
    notifier.join();
    ASSERT_TRUE(finished) << "a wait never ended";
    EXPECT_GT(woken.get(), 0);
}

// A runtime that goes while a task waits and another task's frame holds the last owner of what
// would wake it. The context destroys the frames as it shuts down, so that owner goes then and
// wakes the waiter: nothing may crash, and nothing may resume.
struct WakesOnDestruction {
    WakeSignal& signal;
    ~WakesOnDestruction() { signal.notify(); }
};

enum class WaiterKind { BroadcastReceiver, WakeSignal };
enum class HolderWait { ManualSleep, RealSleep, BroadcastRecv, WakeSignalWait };

struct ShutdownCase {
    const char* name;
    WaiterKind waiter;
    HolderWait holder;
    bool holder_on_strand;  // its frame is then unwound through a strand of its own
};

asio::awaitable<void> hold_while_waiting(std::shared_ptr<void> held, HolderWait how,
                                         ManualClock& clock, BroadcastReceiver<int> rx,
                                         WakeSignal& signal) {
    switch (how) {
        case HolderWait::ManualSleep:
            co_await clock.sleep_until(clock.now() + 1h);
            break;
        case HolderWait::RealSleep:
            co_await sleep_for(real_clock(), 1h);
            break;
        case HolderWait::BroadcastRecv:
            co_await rx.recv();
            break;
        case HolderWait::WakeSignalWait:
            co_await signal.wait_until(real_clock(), real_clock().now() + 1h);
            break;
    }
    held.reset();
}

// With one worker: returns once what was queued before it has run, a few hops deep.
void settle(Runtime& rt) {
    for (int i = 0; i < 4; ++i) run_sync(rt, []() -> asio::awaitable<int> { co_return 0; }());
}

TEST(RuntimeShutdownTest, TasksAsleepAreReleasedWhenAFrameHoldsTheLastOwnerOfTheirWaker) {
    using enum WaiterKind;
    using enum HolderWait;
    const ShutdownCase cases[] = {
        {"receiver; holder asleep on a manual clock", BroadcastReceiver, ManualSleep, false},
        {"receiver; holder on a receiver", BroadcastReceiver, BroadcastRecv, false},
        {"receiver; holder on a wake signal", BroadcastReceiver, WakeSignalWait, false},
        {"receiver; holder on a strand", BroadcastReceiver, ManualSleep, true},
        {"wake signal; holder on a strand, asleep on a manual clock", WakeSignal, ManualSleep,
         true},
        {"wake signal; holder on a strand, on a receiver", WakeSignal, BroadcastRecv, true},
        {"wake signal; holder on a strand, on a wake signal", WakeSignal, WakeSignalWait, true},
        // Created after the first notifier, the strands' service shuts down before the notifiers'
        // gate would close by itself: the holder, unwound through its strand, wakes a waiter whose
        // strand no longer runs anything, and the runtime must have closed the gate already.
        {"wake signal; holder on a strand, asleep on a real timer", WakeSignal, RealSleep, true},
    };
    for (const ShutdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            ManualClock clock;
            runtime::WakeSignal waiter_signal;
            runtime::WakeSignal holder_signal;
            BroadcastSender<int> holder_source(1);  // never sends: the holder's receiver waits
            std::atomic<bool> resumed{false};
            std::weak_ptr<void> held_watch;
            {
                Runtime rt(1);
                const Notifier first(rt.executor());  // before any strand, as an earlier task's
                std::shared_ptr<void> held;
                if (c.waiter == BroadcastReceiver) {
                    auto sender = std::make_shared<BroadcastSender<int>>(4);
                    auto wait = [](runtime::BroadcastReceiver<int> rx,
                                   std::atomic<bool>& done) -> asio::awaitable<void> {
                        co_await rx.recv();
                        done = true;
                    };
                    spawn(rt.executor(), "waiter", wait(sender->subscribe(), resumed));
                    held = std::move(sender);
                } else {
                    auto wait = [](runtime::WakeSignal& signal, ManualClock& on,
                                   std::atomic<bool>& done) -> asio::awaitable<void> {
                        co_await signal.wait_until(on, on.now() + 1h);
                        done = true;
                    };
                    spawn(rt.executor(), "waiter", wait(waiter_signal, clock, resumed));
                    held = std::make_shared<WakesOnDestruction>(waiter_signal);
                }
                settle(rt);
                held_watch = held;
                // Its wait and its strand come after the waiter's, so they are torn down first.
                asio::any_io_executor holder_executor = rt.executor();
                if (c.holder_on_strand) holder_executor = asio::make_strand(rt.executor());
                spawn(holder_executor, "holder",
                      hold_while_waiting(std::move(held), c.holder, clock,
                                         holder_source.subscribe(), holder_signal));
                settle(rt);
            }
            EXPECT_TRUE(held_watch.expired()) << "round " << round;
            EXPECT_FALSE(resumed.load()) << "round " << round;
        }
    }
}

TEST(ClockTest, ManualClockCountsUtcFromItsStart) {
    ManualClock clock(UtcDateTime::from_unix(1'700'000'000, 900'000'000));
    clock.advance(1500ms);
    EXPECT_EQ(clock.utc_now(), UtcDateTime::from_unix(1'700'000'002, 400'000'000));
}

TEST(ClockTest, RealClockSleepsAtLeastTheDuration) {
    Runtime rt(1);
    auto before = std::chrono::steady_clock::now();
    run_sync(rt, sleep_for(real_clock(), 20ms));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);
}

TEST(BroadcastTest, SendWithoutReceiverFailsAndHandsTheValueBack) {
    BroadcastSender<std::string> tx(4);
    auto sent = tx.send("lost");
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().value, "lost");

    auto rx = tx.subscribe();
    EXPECT_EQ(tx.send("seen").value(), 1u);
    auto late = tx.subscribe();  // sees only what is sent after subscribing
    EXPECT_EQ(rx.try_recv().value(), "seen");
    EXPECT_EQ(late.try_recv().error().kind, RecvError::Kind::Empty);
}

// The channel holds a value only until every receiver that will see it has taken it, so large
// values do not stay in its slots; the last receiver gets it without a copy.
TEST(BroadcastTest, AValueIsReleasedOnceEveryReceiverThatWillSeeItHasTakenIt) {
    BroadcastSender<std::shared_ptr<int>> tx(16);
    auto first = tx.subscribe();
    auto second = std::make_unique<BroadcastReceiver<std::shared_ptr<int>>>(tx.subscribe());
    auto value = std::make_shared<int>(1);
    const std::weak_ptr<int> one = value;
    ASSERT_TRUE(tx.send(std::move(value)).ok());
    EXPECT_EQ(*first.try_recv().value(), 1);
    EXPECT_FALSE(one.expired());  // the second receiver has yet to take it
    std::shared_ptr<int> last = second->try_recv().value();
    EXPECT_EQ(last.use_count(), 1);
    last.reset();
    EXPECT_TRUE(one.expired());

    // A receiver that goes gives up its share of what it had not taken.
    value = std::make_shared<int>(2);
    const std::weak_ptr<int> two = value;
    ASSERT_TRUE(tx.send(std::move(value)).ok());
    EXPECT_EQ(*first.try_recv().value(), 2);
    second.reset();
    EXPECT_TRUE(two.expired());
    // And a later subscriber has no share of what was sent before it.
    value = std::make_shared<int>(3);
    const std::weak_ptr<int> three = value;
    ASSERT_TRUE(tx.send(std::move(value)).ok());
    auto late = tx.subscribe();
    EXPECT_EQ(late.try_recv().error().kind, RecvError::Kind::Empty);
    EXPECT_EQ(*first.try_recv().value(), 3);
    EXPECT_TRUE(three.expired());
}

TEST(BroadcastTest, LaggingReceiverLearnsHowManyItMissedThenGetsTheOldestKept) {
    BroadcastSender<int> tx(2);
    auto slow = tx.subscribe();
    auto fast = tx.subscribe();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(tx.send(i).ok());
        EXPECT_EQ(fast.try_recv().value(), i);
    }
    EXPECT_EQ(slow.try_recv().error(), (RecvError{RecvError::Kind::Lagged, 3}));
    EXPECT_EQ(slow.try_recv().value(), 3);
    EXPECT_EQ(slow.try_recv().value(), 4);
    EXPECT_EQ(slow.try_recv().error().kind, RecvError::Kind::Empty);
}

TEST(BroadcastTest, ClosedAfterTheKeptValuesOnceTheSenderIsGone) {
    auto tx = std::make_unique<BroadcastSender<int>>(4);
    auto rx = tx->subscribe();
    ASSERT_TRUE(tx->send(7).ok());
    tx.reset();
    EXPECT_EQ(rx.try_recv().value(), 7);
    EXPECT_EQ(rx.try_recv().error().kind, RecvError::Kind::Closed);
    EXPECT_EQ(rx.try_recv().error().kind, RecvError::Kind::Closed);
}

TEST(BroadcastTest, WaitingReceiversWakeForValuesAndForClose) {
    Runtime rt(2);
    auto tx = std::make_unique<BroadcastSender<std::vector<std::string>>>(16);
    std::vector<std::future<std::vector<std::string>>> results;
    for (int r = 0; r < 2; ++r) {
        auto task = [](BroadcastReceiver<std::vector<std::string>> rx)
            -> asio::awaitable<std::vector<std::string>> {
            std::vector<std::string> seen;
            for (;;) {
                auto got = co_await rx.recv();
                if (!got.ok()) {
                    seen.push_back(got.error().kind == RecvError::Kind::Closed ? "closed"
                                                                               : "other");
                    co_return seen;
                }
                got.value().push_back("mine");  // each receiver owns its copy
                seen.push_back(got.value().front() + "/" + std::to_string(got.value().size()));
            }
        };
        results.push_back(asio::co_spawn(rt.executor(), task(tx->subscribe()), asio::use_future));
    }
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(tx->send({"v" + std::to_string(i)}).ok());
    }
    tx.reset();
    const std::vector<std::string> expected = {"v0/2", "v1/2", "v2/2", "closed"};
    for (auto& f : results) EXPECT_EQ(f.get(), expected);
}

TEST(SpawnTest, AFailingTaskEndsAloneAndIsReported) {
    ManualClock clock;
    std::atomic<int> ticks{0};
    Guarded<int> shared(0);
    auto breaker = [](ManualClock& c, Guarded<int>& g) -> asio::awaitable<void> {
        co_await sleep_for(c, 1s);
        g.write([](int&) -> int { throw std::runtime_error("holder failed"); });
    };
    auto victim = [](ManualClock& c, Guarded<int>& g) -> asio::awaitable<void> {
        co_await sleep_for(c, 2s);
        g.copy();  // the lock is broken now
    };

    ::testing::internal::CaptureStderr();
    Runtime rt(1);  // one worker, so the probe below runs after every report posted before it
    spawn(rt.executor(), "breaker", breaker(clock, shared));
    spawn(rt.executor(), "victim", victim(clock, shared));
    spawn(rt.executor(), "ticker", count_ticks(clock, 1s, ticks));
    ASSERT_TRUE(clock.wait_for_sleepers(3));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(clock.wait_for_sleepers(1));
        clock.advance(1s);
    }
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    EXPECT_EQ(ticks.load(), 5);
    EXPECT_EQ(clock.sleepers(), 1u);  // only the ticker is left
    run_sync(rt, []() -> asio::awaitable<int> { co_return 0; }());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("task breaker stopped: holder failed\n"), std::string::npos) << err;
    EXPECT_NE(err.find("task victim stopped: lock poisoned by a failed holder\n"),
              std::string::npos)
        << err;
}

TEST(BlockingPoolTest, AwaitsTheJobWithoutHoldingTheWorkerThread) {
    std::latch release(1);
    auto wait_for_release = [](BlockingPool& pool, std::latch& latch) -> asio::awaitable<int> {
        auto r = co_await run_blocking(pool, [&latch] {
            latch.wait();
            return 42;
        });
        co_return r.value();
    };
    Runtime rt(1);  // one worker: the second task can only run if the first one is suspended
    auto blocked = asio::co_spawn(rt.executor(), wait_for_release(rt.blocking_pool(), release),
                                  asio::use_future);
    auto other = asio::co_spawn(
        rt.executor(), []() -> asio::awaitable<int> { co_return 7; }(), asio::use_future);
    EXPECT_EQ(other.get(), 7);
    release.count_down();
    EXPECT_EQ(blocked.get(), 42);
}

TEST(BlockingPoolTest, AThrowingJobIsAFailedResult) {
    auto throwing_job = [](BlockingPool& pool) -> asio::awaitable<bool> {
        auto r = co_await run_blocking(pool, []() -> int { throw std::runtime_error("io"); });
        co_return !r.ok();
    };
    Runtime rt(1);
    auto failed = run_sync(rt, throwing_job(rt.blocking_pool()));
    EXPECT_TRUE(failed);
}

TEST(BlockingPoolTest, RunsJobsSideBySide) {
    BlockingPool pool(4);
    std::latch all_running(4);
    std::latch done(4);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(pool.submit([&] {
            all_running.arrive_and_wait();  // deadlocks unless four threads run at once
            done.count_down();
        }));
    done.wait();
    pool.shutdown();
    EXPECT_FALSE(pool.submit([] {}));
}

}  // namespace
}  // namespace vantorel::runtime
