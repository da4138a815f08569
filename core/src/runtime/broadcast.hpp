#pragma once
// A broadcast channel: every receiver sees every value sent after it subscribed, in order, as its
// own copy. The channel keeps the latest `capacity` values; a receiver that falls further behind
// gets Lagged with the number it missed, then continues from the oldest value still kept. Once the
// sender is gone, receivers get the values still kept, then Closed. A send with no receiver fails
// and hands the value back. A value is released once every receiver that will see it has taken
// it: the last one gets it moved, not copied.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <asio/this_coro.hpp>

#include "common/result.hpp"
#include "runtime/notifier.hpp"

namespace vantorel::runtime {

struct RecvError {
    enum class Kind { Lagged, Closed, Empty };  // Empty only from try_recv
    Kind kind;
    uint64_t missed = 0;  // for Lagged
    friend bool operator==(const RecvError&, const RecvError&) = default;
};

template <class T>
struct SendError {
    T value;
};

template <class T>
class BroadcastReceiver;

namespace detail {

template <class T>
struct BroadcastState {
    explicit BroadcastState(std::size_t cap) : slots(cap < 1 ? 1 : cap) {}

    struct Slot {
        std::optional<T> value;
        std::size_t unread = 0;  // receivers that have yet to take it
    };

    std::mutex mutex;
    std::vector<Slot> slots;  // value number n sits at n % size
    uint64_t sent = 0;        // number of the next value
    std::size_t receivers = 0;
    bool closed = false;
    std::vector<Notifier*> waiting;  // receivers' notifiers, one per receiver that has awaited

    void wake_all() {
        for (Notifier* n : waiting) n->notify();
    }
};

}  // namespace detail

template <class T>
class BroadcastSender {
  public:
    explicit BroadcastSender(std::size_t capacity)
        : state_(std::make_shared<detail::BroadcastState<T>>(capacity)) {}
    BroadcastSender(BroadcastSender&&) noexcept = default;
    BroadcastSender& operator=(BroadcastSender&&) = delete;
    ~BroadcastSender() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->wake_all();
    }

    // Gives the number of receivers that will see the value.
    Result<std::size_t, SendError<T>> send(T value) {
        auto& s = *state_;
        std::lock_guard lock(s.mutex);
        if (s.receivers == 0) return err(SendError<T>{std::move(value)});
        s.slots[s.sent % s.slots.size()] = {std::move(value), s.receivers};
        ++s.sent;
        s.wake_all();
        return s.receivers;
    }

    // A receiver of the values sent from now on.
    BroadcastReceiver<T> subscribe() const { return BroadcastReceiver<T>(state_); }

    std::size_t receiver_count() const {
        std::lock_guard lock(state_->mutex);
        return state_->receivers;
    }

  private:
    std::shared_ptr<detail::BroadcastState<T>> state_;
};

template <class T>
class BroadcastReceiver {
  public:
    BroadcastReceiver(BroadcastReceiver&& other) noexcept
        : state_(std::move(other.state_)),
          next_(other.next_),
          notifier_(std::move(other.notifier_)) {}
    BroadcastReceiver& operator=(BroadcastReceiver&&) = delete;
    ~BroadcastReceiver() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        --state_->receivers;
        if (notifier_) std::erase(state_->waiting, notifier_.get());
        // The values it would still have taken.
        auto& s = *state_;
        const uint64_t kept = s.slots.size();
        for (uint64_t n = std::max(next_, s.sent > kept ? s.sent - kept : 0); n < s.sent; ++n) {
            auto& slot = s.slots[n % kept];
            if (--slot.unread == 0) slot.value.reset();
        }
    }

    // The next value, Lagged or Closed, without waiting; Empty when nothing is there yet.
    Result<T, RecvError> try_recv() {
        std::lock_guard lock(state_->mutex);
        return take();
    }

    // Waits for the next value, Lagged or Closed.
    asio::awaitable<Result<T, RecvError>> recv() {
        if (!notifier_) {
            auto notifier = std::make_unique<Notifier>(co_await asio::this_coro::executor);
            std::lock_guard lock(state_->mutex);
            state_->waiting.push_back(notifier.get());
            notifier_ = std::move(notifier);
        }
        for (;;) {
            {
                std::lock_guard lock(state_->mutex);
                auto got = take();
                if (got.ok() || got.error().kind != RecvError::Kind::Empty) co_return got;
            }
            co_await notifier_->wait();
        }
    }

  private:
    friend class BroadcastSender<T>;
    explicit BroadcastReceiver(std::shared_ptr<detail::BroadcastState<T>> state)
        : state_(std::move(state)) {
        std::lock_guard lock(state_->mutex);
        ++state_->receivers;
        next_ = state_->sent;
    }

    // Called with the state's mutex held.
    Result<T, RecvError> take() {
        auto& s = *state_;
        const uint64_t kept = s.slots.size();
        if (s.sent - next_ > kept) {
            const uint64_t oldest = s.sent - kept;
            const uint64_t missed = oldest - next_;
            next_ = oldest;
            return err(RecvError{RecvError::Kind::Lagged, missed});
        }
        if (next_ < s.sent) {
            auto& slot = s.slots[next_ % kept];
            ++next_;
            if (--slot.unread > 0) return T(*slot.value);
            T last = std::move(*slot.value);
            slot.value.reset();
            return last;
        }
        if (s.closed) return err(RecvError{RecvError::Kind::Closed});
        return err(RecvError{RecvError::Kind::Empty});
    }

    std::shared_ptr<detail::BroadcastState<T>> state_;
    uint64_t next_ = 0;
    std::unique_ptr<Notifier> notifier_;
};

}  // namespace vantorel::runtime
