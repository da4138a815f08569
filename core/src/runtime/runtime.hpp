#pragma once
// The task runtime: worker threads running an Asio I/O context, and a blocking pool beside them.
#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <cstddef>
#include <thread>
#include <vector>

#include "runtime/blocking_pool.hpp"

namespace vantorel::runtime {

class Runtime {
  public:
    explicit Runtime(std::size_t worker_threads = default_worker_threads(),
                     std::size_t max_blocking_threads = 64);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    asio::any_io_executor executor() { return io_.get_executor(); }
    BlockingPool& blocking_pool() { return pool_; }

    // Stops the workers and the blocking pool; tasks still pending are released unfinished.
    void shutdown();

    static std::size_t default_worker_threads();

  private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
    BlockingPool pool_;  // after io_: jobs post to the context, so it goes first
    std::vector<std::thread> workers_;
};

}  // namespace vantorel::runtime
