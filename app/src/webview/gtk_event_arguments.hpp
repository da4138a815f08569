#pragma once
// The arguments of one listener's call to the page: the dictionary that the call's body reads as
// handler, eventId, event and payload.
#include <string>

#include "webview/event_listeners.hpp"
#include "webview/gtk_gobject_ptr.hpp"

namespace vantorel::webview {

// A reference of ours, never a floating one: the web view's call reads the arguments before it
// returns and releases nothing, so the caller hands them over with get() and they go with it.
GVariantPtr event_arguments(const ListenerTarget& target, const std::string& event,
                            const std::string& payload);

}  // namespace vantorel::webview
