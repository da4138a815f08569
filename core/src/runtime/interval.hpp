#pragma once
// A periodic timer on a fixed grid. The first tick completes at once; every later deadline is the
// previous one plus the period, counted from the timer's creation. A tick that is already due when
// it is awaited completes at once, so ticks missed during a long run follow one another without a
// pause until the timer is back on its grid; none is skipped or merged.
#include "runtime/clock.hpp"

namespace vantorel::runtime {

class Interval {
  public:
    Interval(Clock& clock, Clock::duration period)
        : clock_(&clock), period_(period), next_(clock.now()) {}

    asio::awaitable<void> tick() {
        const Clock::time_point deadline = next_;
        next_ += period_;
        co_await clock_->sleep_until(deadline);
    }

    // The deadline of the next tick.
    Clock::time_point deadline() const { return next_; }

  private:
    Clock* clock_;
    Clock::duration period_;
    Clock::time_point next_;
};

// Runs `first` at once, then creates the interval, consumes its immediate tick and runs `again` on
// every later tick; so the second run begins one period after the first one has finished.
template <class First, class Again>
asio::awaitable<void> run_now_then_every(Clock& clock, Clock::duration period, First first,
                                         Again again) {
    co_await first();
    Interval interval(clock, period);
    co_await interval.tick();
    for (;;) {
        co_await interval.tick();
        co_await again();
    }
}

}  // namespace vantorel::runtime
