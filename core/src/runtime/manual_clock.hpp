#pragma once
// A clock that moves only when told to, for tests of timed loops. Sleepers wake when advance()
// carries the time past their deadline.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/clock.hpp"
#include "runtime/notifier.hpp"

namespace vantorel::runtime {

class ManualClock final : public Clock {
  public:
    explicit ManualClock(UtcDateTime utc_start = {});

    time_point now() const override;
    UtcDateTime utc_now() const override;  // utc_start plus the time advanced so far
    asio::awaitable<void> sleep_until(time_point deadline) override;

    // Moves the time forward and wakes every sleeper that has become due.
    void advance(duration step);

    // Tasks asleep on a deadline still ahead, and the earliest such deadline.
    std::size_t sleepers() const;
    std::optional<time_point> next_deadline() const;
    // Blocks the calling thread until at least `count` tasks sleep, or the real time-out passes.
    bool wait_for_sleepers(std::size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

  private:
    struct Sleeper {
        time_point deadline;
        Notifier* notifier;
    };
    void remove(Notifier* notifier);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    time_point now_{};
    UtcDateTime utc_start_;
    std::vector<Sleeper> sleepers_;
};

}  // namespace vantorel::runtime
