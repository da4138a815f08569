/*
 * Checks event names and passes accepted events on to whatever sink the window side has plugged
 * in.
 */
#include "webview/app_handle.hpp"

namespace vantorel::webview {

bool is_valid_event_name(std::string_view name) {
    if (name.empty()) return false;
    // Bytes above 127 fall in none of the ranges, so accented letters are refused.
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '/' || c == ':' || c == '_';
        if (!ok) return false;
    }
    return true;
}

Status<std::string> AppHandle::emit(std::string_view event, std::string json_payload) const {
    if (!is_valid_event_name(event)) {
        return err(
            std::string("Event name must include only alphanumeric characters, `-`, `/`, "
                        "`:` and `_`."));
    }
    // With no sink yet the event is dropped and the emit still succeeds.
    if (auto sink = shared_->event_sink())
        sink->deliver(std::string(event), std::move(json_payload));
    return Unit{};
}

}  // namespace vantorel::webview
