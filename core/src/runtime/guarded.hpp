#pragma once
// A value behind a reader-writer lock that is held only to copy or to replace it. The callables
// run under the lock and cannot suspend, so the lock is never held across a request or a pause.
// A writer that fails while holding the lock marks the value as broken: every later access then
// throws BrokenInvariant, which ends the task that meets it.
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "runtime/spawn.hpp"

namespace vantorel::runtime {

template <class T>
class Guarded {
  public:
    explicit Guarded(T value) : value_(std::move(value)) {}

    // Runs f(const T&) under the shared lock and gives its result (a copy, normally).
    template <class F>
    auto read(F&& f) const {
        std::shared_lock lock(mutex_);
        check();
        return std::forward<F>(f)(std::as_const(value_));
    }

    // Runs f(T&) under the exclusive lock.
    template <class F>
    auto write(F&& f) {
        std::unique_lock lock(mutex_);
        check();
        try {
            return std::forward<F>(f)(value_);
        } catch (...) {
            broken_.store(true, std::memory_order_relaxed);
            throw;
        }
    }

    // Swaps in a new value; the old one is released after the lock.
    void replace(T value) {
        write([&](T& current) { std::swap(current, value); });
    }

    T copy() const {
        return read([](const T& v) { return v; });
    }

  private:
    void check() const {
        if (broken_.load(std::memory_order_relaxed))
            throw BrokenInvariant("lock poisoned by a failed holder");
    }

    mutable std::shared_mutex mutex_;
    std::atomic<bool> broken_{false};
    T value_;
};

}  // namespace vantorel::runtime
