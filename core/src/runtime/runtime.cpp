#include "runtime/runtime.hpp"

#include <unistd.h>

#include <exception>
#include <string>

#include "runtime/notifier.hpp"

namespace vantorel::runtime {

std::size_t Runtime::default_worker_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 2 : n;
}

Runtime::Runtime(std::size_t worker_threads, std::size_t max_blocking_threads)
    : keep_running_(io_.get_executor()), pool_(max_blocking_threads) {
    if (worker_threads < 1) worker_threads = 1;
    workers_.reserve(worker_threads);
    for (std::size_t i = 0; i < worker_threads; ++i) {
        workers_.emplace_back([this] {
            for (;;) {
                try {
                    io_.run();
                    return;
                } catch (const std::exception& e) {
                    // A completion handler threw; the worker keeps serving the others.
                    const std::string line = std::string("runtime worker: ") + e.what() + "\n";
                    [[maybe_unused]] auto n = ::write(STDERR_FILENO, line.data(), line.size());
                }
            }
        });
    }
}

Runtime::~Runtime() {
    shutdown();
    // Destroying the context destroys the frames of the tasks still waiting, service by service;
    // what their destructors wake must not reach a service that has already shut down.
    close_notifiers(io_);
}

void Runtime::shutdown() {
    keep_running_.reset();
    io_.stop();
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    workers_.clear();
    pool_.shutdown();
}

}  // namespace vantorel::runtime
