#include "runtime/clock.hpp"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace vantorel::runtime {

asio::awaitable<void> sleep_for(Clock& clock, Clock::duration duration) {
    co_await clock.sleep_until(clock.now() + duration);
}

Clock::time_point SteadyClock::now() const {
    return std::chrono::time_point_cast<duration>(std::chrono::steady_clock::now());
}

UtcDateTime SteadyClock::utc_now() const {
    return UtcDateTime::now();
}

asio::awaitable<void> SteadyClock::sleep_until(time_point deadline) {
    asio::steady_timer timer(co_await asio::this_coro::executor, deadline);
    co_await timer.async_wait(asio::use_awaitable);
}

Clock& real_clock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace vantorel::runtime
