#include "runtime/manual_clock.hpp"

#include <algorithm>
#include <asio/this_coro.hpp>

namespace vantorel::runtime {

ManualClock::ManualClock(UtcDateTime utc_start) : utc_start_(utc_start) {}

Clock::time_point ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

UtcDateTime ManualClock::utc_now() const {
    std::lock_guard lock(mutex_);
    const auto elapsed = now_.time_since_epoch().count();
    constexpr int64_t kNanosPerSecond = 1'000'000'000;
    int64_t nanos = int64_t{utc_start_.nanos} + elapsed % kNanosPerSecond;
    int64_t seconds = utc_start_.seconds + elapsed / kNanosPerSecond + nanos / kNanosPerSecond;
    return UtcDateTime::from_unix(seconds, static_cast<uint32_t>(nanos % kNanosPerSecond));
}

asio::awaitable<void> ManualClock::sleep_until(time_point deadline) {
    Notifier notifier(co_await asio::this_coro::executor);
    {
        std::lock_guard lock(mutex_);
        if (now_ >= deadline) co_return;
        sleepers_.push_back({deadline, &notifier});
    }
    changed_.notify_all();
    // Unregisters also when the task is destroyed while asleep.
    struct Registration {
        ManualClock* clock;
        Notifier* notifier;
        ~Registration() { clock->remove(notifier); }
    } registration{this, &notifier};
    for (;;) {
        co_await notifier.wait();
        std::lock_guard lock(mutex_);
        if (now_ >= deadline) break;
    }
}

void ManualClock::advance(duration step) {
    {
        std::lock_guard lock(mutex_);
        now_ += step;
        auto due = [this](const Sleeper& s) { return s.deadline <= now_; };
        for (const Sleeper& s : sleepers_)
            if (due(s)) s.notifier->notify();
        sleepers_.erase(std::remove_if(sleepers_.begin(), sleepers_.end(), due), sleepers_.end());
    }
    changed_.notify_all();
}

void ManualClock::remove(Notifier* notifier) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(sleepers_, [notifier](const Sleeper& s) { return s.notifier == notifier; });
    }
    changed_.notify_all();
}

std::size_t ManualClock::sleepers() const {
    std::lock_guard lock(mutex_);
    return sleepers_.size();
}

std::optional<Clock::time_point> ManualClock::next_deadline() const {
    std::lock_guard lock(mutex_);
    std::optional<time_point> earliest;
    for (const Sleeper& s : sleepers_)
        if (!earliest || s.deadline < *earliest) earliest = s.deadline;
    return earliest;
}

bool ManualClock::wait_for_sleepers(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return sleepers_.size() >= count; });
}

}  // namespace vantorel::runtime
