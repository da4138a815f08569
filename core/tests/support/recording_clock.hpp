#pragma once
// A clock whose sleeps end at once: each one is recorded (and reported to an optional hook) and
// moves the time to its deadline. For tests that check where a task pauses and for how long.
#include <functional>
#include <mutex>
#include <vector>

#include "runtime/clock.hpp"

namespace vantorel::testing {

class RecordingClock final : public runtime::Clock {
  public:
    explicit RecordingClock(UtcDateTime utc_start = {},
                            std::function<void(duration)> on_sleep = {});

    time_point now() const override;
    UtcDateTime utc_now() const override;  // utc_start plus the time slept so far
    asio::awaitable<void> sleep_until(time_point deadline) override;

    // How long each sleep asked for, in order (zero for a deadline already reached).
    std::vector<duration> sleeps() const;

  private:
    mutable std::mutex mutex_;
    time_point now_{};
    UtcDateTime utc_start_;
    std::function<void(duration)> on_sleep_;
    std::vector<duration> sleeps_;
};

}  // namespace vantorel::testing
