#pragma once
// A wake-up signal for one suspended task. Any thread may call notify(); the task that awaits
// wait() resumes on its own executor. A notify() with nobody waiting is kept (one at most), so a
// wake-up between a check and the wait is never lost. The waiting handler stays owned by the
// executor, so a runtime that shuts down with tasks asleep releases them normally.
#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/use_awaitable.hpp>

namespace vantorel::runtime {

class Notifier {
  public:
    explicit Notifier(const asio::any_io_executor& executor) : channel_(executor, 1) {}
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    void notify() { channel_.try_send(asio::error_code{}, true); }
    asio::awaitable<void> wait() { co_await channel_.async_receive(asio::use_awaitable); }

  private:
    asio::experimental::concurrent_channel<void(asio::error_code, bool)> channel_;
};

}  // namespace vantorel::runtime
