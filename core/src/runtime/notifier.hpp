#pragma once
// A wake-up signal for one suspended task. Any thread may call notify(); the task that awaits
// wait() resumes on its own executor. A notify() with nobody waiting is kept (one at most), so a
// wake-up between a check and the wait is never lost. The waiting handler stays owned by the
// executor, so a runtime that shuts down with tasks asleep releases them normally.
//
// Once its context is closed (close_notifiers), notify() does nothing. A context destroys the
// frames of the tasks still waiting while its services shut down, and the channel service drops
// its waiters without marking the channels empty: a frame whose destructor wakes a notifier
// (a broadcast sender going with its last owner) would otherwise complete a waiter that is gone.
#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/execution_context.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>

namespace vantorel::runtime {

namespace detail {

// One per execution context: whether its notifiers still deliver.
class NotifierGate final : public asio::execution_context::service {
  public:
    static inline asio::execution_context::id id;
    explicit NotifierGate(asio::execution_context& context) : service(context) {}

    void close() { closed_.store(true, std::memory_order_release); }
    bool closed() const { return closed_.load(std::memory_order_acquire); }

  private:
    // A context destroyed without close_notifiers() closes it here, before the channel service
    // drops its waiters: the gate is created after the first notifier's channel, so it shuts down
    // earlier. Services created after the gate shut down before it, though; the runtime closes
    // it before any.
    void shutdown() override { close(); }

    std::atomic<bool> closed_{false};
};

}  // namespace detail

class Notifier {
  public:
    explicit Notifier(const asio::any_io_executor& executor)
        : channel_(executor, 1),
          gate_(asio::use_service<detail::NotifierGate>(
              asio::query(executor, asio::execution::context))) {}
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    void notify() {
        if (!gate_.closed()) channel_.try_send(asio::error_code{}, true);
    }
    asio::awaitable<void> wait() { co_await channel_.async_receive(asio::use_awaitable); }

  private:
    asio::experimental::concurrent_channel<void(asio::error_code, bool)> channel_;
    const detail::NotifierGate& gate_;  // after channel_: see NotifierGate::shutdown
};

// From now on, notify() does nothing on the notifiers of the context. For a context that will run
// nothing more: call it once its threads have stopped, before it is destroyed.
inline void close_notifiers(asio::execution_context& context) {
    asio::use_service<detail::NotifierGate>(context).close();
}

}  // namespace vantorel::runtime
