#pragma once
// A sticky wake-up between two tasks. Any thread may notify(); the notification stays pending
// until take() clears it, so one that comes while the waiter is busy is seen at its next wait.
// It needs no executor of its own: the waiting task brings its own.
#include <asio/awaitable.hpp>
#include <mutex>

#include "runtime/clock.hpp"
#include "runtime/notifier.hpp"

namespace vantorel::runtime {

class WakeSignal {
  public:
    WakeSignal() = default;
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void notify();
    // Clears a pending notification; true when there was one.
    bool take();
    // Completes once a notification is pending or the clock has reached the deadline, whichever
    // comes first. It consumes neither: the caller looks at the clock and calls take(). One task
    // waits at a time.
    asio::awaitable<void> wait_until(Clock& clock, Clock::time_point deadline);

  private:
    asio::awaitable<void> wait();
    asio::awaitable<void> race(Clock& clock, Clock::time_point deadline);

    std::mutex mutex_;
    bool pending_ = false;
    Notifier* waiter_ = nullptr;
};

}  // namespace vantorel::runtime
