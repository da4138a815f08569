/*
 * Keeps the listeners in one vector in registration order, with a mutex taken by each method.
 * Lookups scan it linearly, and one event name may have several entries, told apart by their ids.
 */
#include "webview/event_listeners.hpp"

#include <algorithm>

namespace vantorel::webview {

std::uint64_t EventListeners::listen(std::string event, std::uint64_t callback_id) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and clear() does not reset the counter, so an id from an earlier document
    // cannot match a new listener.
    const std::uint64_t id = next_id_++;
    entries_.push_back({std::move(event), {id, callback_id}});
    return id;
}

bool EventListeners::unlisten(std::string_view event, std::uint64_t event_id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.event == event && e.target.event_id == event_id;
    });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

// Returns copies, so the caller can use them after the lock is released, even if the table changes
// meanwhile.
std::vector<ListenerTarget> EventListeners::targets(std::string_view event) const {
    std::vector<ListenerTarget> out;
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
        if (e.event == event) out.push_back(e.target);
    return out;
}

void EventListeners::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace vantorel::webview
