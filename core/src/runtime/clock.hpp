#pragma once
// Time for the runtime's timers. Loops take a Clock so that tests can drive them with a manual
// clock instead of waiting in real time.
#include <asio/awaitable.hpp>
#include <chrono>

#include "common/datetime.hpp"

namespace vantorel::runtime {

class Clock {
  public:
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<std::chrono::steady_clock, duration>;

    virtual ~Clock() = default;

    // Monotonic time, for deadlines.
    virtual time_point now() const = 0;
    // Calendar time, for time stamps and request windows.
    virtual UtcDateTime utc_now() const = 0;
    // Completes once now() has reached the deadline; at once when it already has.
    virtual asio::awaitable<void> sleep_until(time_point deadline) = 0;
};

asio::awaitable<void> sleep_for(Clock& clock, Clock::duration duration);

// The real clocks: steady time and the system's UTC time.
class SteadyClock final : public Clock {
  public:
    time_point now() const override;
    UtcDateTime utc_now() const override;
    asio::awaitable<void> sleep_until(time_point deadline) override;
};

// A process-wide real clock; it has no state.
Clock& real_clock();

}  // namespace vantorel::runtime
