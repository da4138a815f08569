/*
 * Adds itself as a log sink on construction and keeps the events it is handed under one mutex, so
 * that a test can read them while other threads still log.
 */
#pragma once
// Collects log events for the lifetime of the object.
#include <mutex>
#include <string>
#include <vector>

#include "log/log.hpp"

namespace vantorel::testing {

class LogCapture : public log::Sink {
  public:
    LogCapture() { log::add_sink(this); }
    ~LogCapture() override { log::remove_sink(this); }
    // Copying is off because the sink is registered by its address.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void write(const log::Event& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }

    // Hands out a copy, so the caller can loop over it without the lock.
    std::vector<log::Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    // Messages of one target, in order.
    std::vector<std::string> messages(std::string_view target) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& e : events_)
            if (e.target == target) out.push_back(e.message);
        return out;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<log::Event> events_;
};

}  // namespace vantorel::testing
