#include "runtime/wake_signal.hpp"

#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <utility>

namespace vantorel::runtime {

void WakeSignal::notify() {
    std::lock_guard lock(mutex_);
    pending_ = true;
    if (waiter_) waiter_->notify();
}

bool WakeSignal::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, false);
}

asio::awaitable<void> WakeSignal::wait() {
    Notifier notifier(co_await asio::this_coro::executor);
    {
        std::lock_guard lock(mutex_);
        if (pending_) co_return;
        waiter_ = &notifier;
    }
    // Unregisters also when the wait is cancelled or the task destroyed.
    struct Registration {
        WakeSignal* signal;
        ~Registration() {
            std::lock_guard lock(signal->mutex_);
            signal->waiter_ = nullptr;
        }
    } registration{this};
    for (;;) {
        co_await notifier.wait();
        std::lock_guard lock(mutex_);
        if (pending_) break;
    }
}

asio::awaitable<void> WakeSignal::race(Clock& clock, Clock::time_point deadline) {
    using namespace asio::experimental::awaitable_operators;
    // Named: g++ 12 mishandles some temporaries inside a co_await expression.
    auto sleep = clock.sleep_until(deadline);
    auto woken = wait();
    co_await (std::move(sleep) || std::move(woken));
}

asio::awaitable<void> WakeSignal::wait_until(Clock& clock, Clock::time_point deadline) {
    // The winner of the race cancels the loser; on one strand that cancellation never meets the
    // loser's start on another worker thread.
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_await asio::co_spawn(strand, race(clock, deadline), asio::use_awaitable);
}

}  // namespace vantorel::runtime
