/*
 * Keeps a time that moves only through sleeps: sleep_until jumps to the deadline and notes the
 * length, and the readers see the moved time under the same mutex.
 */
#include "support/recording_clock.hpp"

#include "horizons/horizons_time.hpp"

namespace vantorel::testing {

RecordingClock::RecordingClock(UtcDateTime utc_start, std::function<void(duration)> on_sleep)
    : utc_start_(utc_start), on_sleep_(std::move(on_sleep)) {}

runtime::Clock::time_point RecordingClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

UtcDateTime RecordingClock::utc_now() const {
    std::lock_guard lock(mutex_);
    // Falls back to the start time when the shift gives no value.
    return shift_nanos(utc_start_, now_.time_since_epoch().count()).value_or(utc_start_);
}

asio::awaitable<void> RecordingClock::sleep_until(time_point deadline) {
    duration slept{};
    {
        std::lock_guard lock(mutex_);
        if (deadline > now_) {
            slept = deadline - now_;
            now_ = deadline;
        }
        sleeps_.push_back(slept);
    }
    // Called after the lock is released, so the hook may itself read now() or sleeps() without a
    // deadlock.
    if (on_sleep_) on_sleep_(slept);
    co_return;
}

std::vector<runtime::Clock::duration> RecordingClock::sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

}  // namespace vantorel::testing
