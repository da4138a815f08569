#include "webview/gtk_event_delivery.hpp"

#include <string_view>
#include <utility>

#include "webview/gtk_app_page.hpp"
#include "webview/gtk_event_arguments.hpp"
#include "webview/gtk_gobject_ptr.hpp"
#include "webview/gtk_main_loop.hpp"

namespace vantorel::webview {
namespace {

void drain(const std::shared_ptr<EventDelivery>& delivery) {
    std::vector<EventDelivery::Pending> batch;
    {
        std::lock_guard lock(delivery->mutex);
        batch.swap(delivery->queue);
        delivery->drain_posted = false;
    }
    WebKitWebView* view = delivery->view;
    if (!view || !shows_app_page(view)) return;
    static constexpr std::string_view kBody =
        "const bridge = window.__VANTOREL_INTERNALS__;"
        "if (bridge) bridge.runCallback(handler, {event, id: eventId, payload: "
        "JSON.parse(payload)});";
    for (const auto& pending : batch) {
        for (const auto& target : pending.targets) {
            // The call reads the arguments before it returns and does not free them itself: a
            // floating reference handed over would keep a copy of each payload for good.
            GVariantPtr arguments = event_arguments(target, pending.event, pending.payload);
            webkit_web_view_call_async_javascript_function(
                view, kBody.data(), static_cast<gssize>(kBody.size()), arguments.get(), nullptr,
                nullptr, nullptr, nullptr, nullptr);
        }
    }
}

}  // namespace

void deliver_event(const std::shared_ptr<EventDelivery>& delivery, std::string event,
                   std::string payload) {
    // Only the listeners that exist now hear it: nothing is kept for later ones.
    auto targets = delivery->listeners.targets(event);
    if (targets.empty()) return;
    bool post = false;
    {
        std::lock_guard lock(delivery->mutex);
        delivery->queue.push_back({std::move(targets), std::move(event), std::move(payload)});
        post = !std::exchange(delivery->drain_posted, true);
    }
    if (post)
        post_to_gtk([weak = std::weak_ptr(delivery)] {
            if (auto d = weak.lock()) drain(d);
        });
}

}  // namespace vantorel::webview
