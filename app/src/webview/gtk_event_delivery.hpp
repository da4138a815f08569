#pragma once
// Events emitted to one web view: queued from any thread, handed to the page's listeners on the
// GTK thread as data (never as script text).
#include <webkit2/webkit2.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "webview/event_listeners.hpp"

namespace vantorel::webview {

struct EventDelivery {
    EventListeners listeners;
    std::mutex mutex;
    struct Pending {
        std::vector<ListenerTarget> targets;
        std::string event;
        std::string payload;
    };
    std::vector<Pending> queue;
    bool drain_posted = false;
    // GTK thread only; null once the window is gone.
    WebKitWebView* view = nullptr;
};

// Hands an emitted event to the web view's listeners of its name, from any thread.
void deliver_event(const std::shared_ptr<EventDelivery>& delivery, std::string event,
                   std::string payload);

}  // namespace vantorel::webview
