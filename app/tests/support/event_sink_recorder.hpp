#pragma once
// An event sink that records what the application emits, and can hold the first delivery until
// the test lets it go (to make a forwarder fall behind).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "webview/app_handle.hpp"

namespace vantorel::testing {

class EventRecorder : public webview::EventSink {
  public:
    using Event = std::pair<std::string, std::string>;  // name, JSON payload

    void deliver(std::string event, std::string json_payload) override {
        std::unique_lock lock(mutex_);
        events_.emplace_back(std::move(event), std::move(json_payload));
        changed_.notify_all();
        if (hold_first_ && events_.size() == 1)
            changed_.wait(lock, [this] { return !hold_first_; });
    }

    void hold_first() {
        std::lock_guard lock(mutex_);
        hold_first_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        hold_first_ = false;
        changed_.notify_all();
    }

    bool wait_for_count(std::size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    }

    std::vector<Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    bool hold_first_ = false;
};

}  // namespace vantorel::testing
