/*
 * Packs one listener's ids, the event name and the payload into a string-keyed dictionary; the
 * payload stays JSON text, which the page parses.
 */
#include "webview/gtk_event_arguments.hpp"

namespace vantorel::webview {

GVariantPtr event_arguments(const ListenerTarget& target, const std::string& event,
                            const std::string& payload) {
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
    // Ids go as doubles, JavaScript's number type, exact up to 2^53.
    g_variant_builder_add(&args, "{sv}", "handler",
                          g_variant_new_double(static_cast<double>(target.callback_id)));
    g_variant_builder_add(&args, "{sv}", "eventId",
                          g_variant_new_double(static_cast<double>(target.event_id)));
    g_variant_builder_add(&args, "{sv}", "event", g_variant_new_string(event.c_str()));
    g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    // The builder returns a floating reference, which own_variant turns into an owned one.
    return own_variant(g_variant_builder_end(&args));
}

}  // namespace vantorel::webview
