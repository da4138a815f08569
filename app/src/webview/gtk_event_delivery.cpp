#include "webview/gtk_event_delivery.hpp"

#include <string_view>
#include <utility>

#include "webview/gtk_app_page.hpp"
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
            GVariantBuilder args;
            g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&args, "{sv}", "handler",
                                  g_variant_new_double(static_cast<double>(target.callback_id)));
            g_variant_builder_add(&args, "{sv}", "eventId",
                                  g_variant_new_double(static_cast<double>(target.event_id)));
            g_variant_builder_add(&args, "{sv}", "event",
                                  g_variant_new_string(pending.event.c_str()));
            g_variant_builder_add(&args, "{sv}", "payload",
                                  g_variant_new_string(pending.payload.c_str()));
            webkit_web_view_call_async_javascript_function(
                view, kBody.data(), static_cast<gssize>(kBody.size()), g_variant_builder_end(&args),
                nullptr, nullptr, nullptr, nullptr, nullptr);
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
