#pragma once
// Threads for work that blocks (HTTP exchanges, file reads), kept off the runtime's workers.
// Threads are started on demand, up to a limit, and stay until shutdown.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include <asio/this_coro.hpp>

#include "common/result.hpp"
#include "runtime/notifier.hpp"

namespace vantorel::runtime {

class BlockingPool {
  public:
    explicit BlockingPool(std::size_t max_threads = 64);
    ~BlockingPool();
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    // Queues a job; false once the pool is shut down (the job is then dropped).
    bool submit(std::function<void()> job);
    // Refuses new jobs, drops queued ones and waits for the running ones.
    void shutdown();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    std::size_t max_threads_;
    bool stopping_ = false;
};

// The job threw, or the pool refused it.
struct JobFailed {};

// Runs `job` on the pool; the awaiting task is suspended, not its thread, until the job is done.
// Pass a named job: g++ 12 destroys a lambda or braced temporary that is an argument inside a
// co_await expression twice when it has a destructor of its own (captured strings, for example).
template <class F>
asio::awaitable<Result<std::invoke_result_t<F&>, JobFailed>> run_blocking(BlockingPool& pool,
                                                                          F job) {
    using R = std::invoke_result_t<F&>;
    struct Shared {
        Shared(const asio::any_io_executor& executor, F f) : done(executor), job(std::move(f)) {}
        Notifier done;
        F job;
        std::optional<R> value;
    };
    auto shared = std::make_shared<Shared>(co_await asio::this_coro::executor, std::move(job));
    const bool queued = pool.submit([shared] {
        try {
            shared->value.emplace(shared->job());
        } catch (...) {
            // Reported to the caller as JobFailed.
        }
        shared->done.notify();
    });
    if (!queued) co_return err(JobFailed{});
    co_await shared->done.wait();
    if (!shared->value) co_return err(JobFailed{});
    co_return std::move(*shared->value);
}

}  // namespace vantorel::runtime
