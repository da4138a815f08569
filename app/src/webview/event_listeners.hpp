#pragma once
// The page's event listeners: which callback of the page hears which event name. Listening and
// unlistening happen on the GTK thread, emits come from any thread; locks are held only to copy
// or to change the table.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::webview {

struct ListenerTarget {
    std::uint64_t event_id;     // what unlisten names
    std::uint64_t callback_id;  // the page's callback (transformCallback)
};

class EventListeners {
  public:
    // Registers the callback for the name and returns a new event id.
    std::uint64_t listen(std::string event, std::uint64_t callback_id);
    // False when no listener of that name has this id.
    bool unlisten(std::string_view event, std::uint64_t event_id);
    // The listeners of the name at this moment, in the order they were registered.
    std::vector<ListenerTarget> targets(std::string_view event) const;
    // A new document: its callbacks are gone, so are its listeners.
    void clear();

  private:
    struct Entry {
        std::string event;
        ListenerTarget target;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t next_id_ = 1;
};

}  // namespace vantorel::webview
