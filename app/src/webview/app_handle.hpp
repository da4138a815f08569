#pragma once
// What the shell sees of the running application: the managed state, the task runtime on which
// commands and forwarders run, and the emitting of events to the page. Plain C++: the window
// side plugs in through EventSink, so everything here works without a display.
#include <asio/any_io_executor.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "common/result.hpp"

namespace vantorel::webview {

// Shared values of the application, one per type. Registration happens on the GTK thread before
// the first command is served; lookups may come from any thread.
class StateRegistry {
  public:
    // False when a value of that type is already registered (the new one is dropped).
    template <class T>
    bool manage(T value) {
        std::lock_guard lock(mutex_);
        return values_.try_emplace(typeid(T), std::make_shared<T>(std::move(value))).second;
    }

    // The registered value, or null. The value lives as long as the registry.
    template <class T>
    const T* try_get() const {
        std::lock_guard lock(mutex_);
        auto it = values_.find(typeid(T));
        return it == values_.end() ? nullptr : static_cast<const T*>(it->second.get());
    }

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

// Delivers an emitted event to every listener of its name, from any thread, without waiting.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void deliver(std::string event, std::string json_payload) = 0;
};

// True when the event name holds only letters, digits, '-', '/', ':' and '_' (and is not empty).
bool is_valid_event_name(std::string_view name);

struct AppShared {
    StateRegistry state;
    asio::any_io_executor executor;  // the task runtime of commands, forwarders and the service

    // Null until the window exists: emits then go nowhere.
    void set_events(std::shared_ptr<EventSink> sink) {
        std::lock_guard lock(events_mutex);
        events = std::move(sink);
    }
    std::shared_ptr<EventSink> event_sink() const {
        std::lock_guard lock(events_mutex);
        return events;
    }

  private:
    mutable std::mutex events_mutex;
    std::shared_ptr<EventSink> events;
};

// A copyable handle of the running application, usable from any thread.
class AppHandle {
  public:
    explicit AppHandle(std::shared_ptr<AppShared> shared) : shared_(std::move(shared)) {}

    // Checks the name, then hands the compact JSON payload to the page's listeners.
    Status<std::string> emit(std::string_view event, std::string json_payload) const;

    StateRegistry& state() const { return shared_->state; }
    const asio::any_io_executor& executor() const { return shared_->executor; }

  private:
    std::shared_ptr<AppShared> shared_;
};

}  // namespace vantorel::webview
